#include "platform/sys/VersionStamp.h"

// TW_VERSION_TEXT comes from the build: the project's version.
extern "C" __attribute__((used)) const char twFileVersionStamp[] = "TW-FILE-VERSION:" TW_VERSION_TEXT;
