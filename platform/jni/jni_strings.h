// Strings across the JNI boundary. The game speaks UTF-8; Java strings are UTF-16, and the
// JNI calls that take `char*` (NewStringUTF, FindClass, GetStaticMethodID) read *modified*
// UTF-8, which differs from UTF-8 for U+0000 and for characters beyond U+FFFF. So text goes
// through UTF-16, and names are re-encoded, rather than passing UTF-8 bytes to the VM as they
// are.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace tdm::jni {

// Strict decoding: overlong forms, encoded surrogates, values above U+10FFFF, stray or
// missing continuation bytes all make the input invalid (nothing).
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8);
// An unpaired surrogate makes the input invalid (nothing).
std::optional<std::string> utf16ToUtf8(std::u16string_view utf16);
// The VM's encoding of UTF-16 text: each unit alone, U+0000 as two bytes, never a zero byte.
std::string toModifiedUtf8(std::u16string_view utf16);
// UTF-8 to modified UTF-8, for the names handed to FindClass and friends.
std::optional<std::string> utf8ToModifiedUtf8(std::string_view utf8);

// A new local Java string from UTF-8, or null when the text is not valid UTF-8 or the VM
// cannot make it (any exception that raised is cleared: the caller decides what to do).
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// A Java string's text as UTF-8; nothing for a null string or one with unpaired surrogates.
std::optional<std::string> fromJavaString(JNIEnv* env, jstring text);

}  // namespace tdm::jni
