#!/bin/sh
# expect_status.sh STATUS COMMAND...: runs COMMAND and passes when it ends with exit STATUS.
want=$1
shift
"$@"
got=$?
if [ "$got" -ne "$want" ]; then
    echo "exit status $got, expected $want"
    exit 1
fi
