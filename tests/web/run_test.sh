#!/usr/bin/env bash
# ctest's web.browser: builds the browser build (once for every build that runs this), then
# plays it in headless Chromium against the native program given.
#   tests/web/run_test.sh NATIVE_TANDRIMO ASSETS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$root/scripts/web" --build-only
exec python3 "$here/browser_test.py" --web "$root/build/web" --tandrimo "$1" --assets "$2"
