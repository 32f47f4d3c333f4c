/* The registry: two hives (HKEY_CURRENT_USER, HKEY_CLASSES_ROOT) kept as
 * REGEDIT4 text files in $NV_REGISTRY_DIR (else $XDG_CONFIG_HOME/norvane/registry,
 * else ~/.config/norvane/registry). Win32-like names and semantics.
 *
 * Text in the files is UTF-8; besides \\ and \" the files escape line breaks
 * (\n, \r), tabs (\t) and any other control or non-UTF-8 byte (\xHH), so every
 * value reads back exactly. A file that does not parse is renamed to
 * "<file>.corrupt", reported once on standard error, and the hive starts empty.
 *
 * Key and value names compare ignoring case and keep their first spelling.
 * Sub-key paths use backslashes; empty parts (a leading, trailing or doubled
 * backslash) are ignored. A key name has 1 to 255 bytes and no control
 * character, keys nest at most 512 deep; else ERROR_INVALID_PARAMETER.
 * Every function returns ERROR_SUCCESS (0) or a Win32 error code; none throws.
 * A change is on disk when the key handle it was made through is closed
 * (RegCloseKey) or RegFlushKey is called; changes made directly through the
 * predefined roots are written at once, and pending changes are written when
 * the process exits normally. Writing takes a lock beside the hive file and
 * merges onto changes that other processes wrote meanwhile.
 *
 * Handles: the predefined roots are always valid; other handles come from
 * RegOpenKeyExA/RegCreateKeyExA. An unknown handle answers ERROR_INVALID_HANDLE;
 * a handle whose key was deleted (here or by another process) answers
 * ERROR_KEY_DELETED until it is closed. */
#ifndef NVPLATFORM_REGISTRY_H
#define NVPLATFORM_REGISTRY_H

#include "nvtypes.h"

#define HKEY_CLASSES_ROOT ((HKEY)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)0x80000001u)

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_GEN_FAILURE 31L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_BINARY 3u
#define REG_DWORD 4u

#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

#ifdef __cplusplus
extern "C" {
#endif

/* Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist. */
NV_API LONG RegOpenKeyExA(HKEY parent, const char* subKey, HKEY* result);
/* Opens a key, creating it and any missing parents. disposition may be NULL. */
NV_API LONG RegCreateKeyExA(HKEY parent, const char* subKey, HKEY* result, DWORD* disposition);
/* Releases a handle and writes pending changes of its hive to disk. */
NV_API LONG RegCloseKey(HKEY key);
/* Writes pending changes of the key's hive to disk now. */
NV_API LONG RegFlushKey(HKEY key);

/* Reads a value; name NULL or "" is the default value. type and data may be NULL.
 * *dataSize in: buffer size; out: bytes needed (REG_SZ includes the terminating
 * zero). A too small buffer answers ERROR_MORE_DATA with *dataSize set. */
NV_API LONG RegQueryValueExA(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* dataSize);
/* Writes a value (REG_SZ data is text that ends at its first zero or at
 * dataSize; REG_DWORD exactly 4 bytes, else ERROR_INVALID_PARAMETER). */
NV_API LONG RegSetValueExA(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD dataSize);
NV_API LONG RegDeleteValueA(HKEY key, const char* name);
/* Deletes subKey of key with everything below it; subKey NULL or "" deletes
 * everything below key (key itself stays). */
NV_API LONG RegDeleteTreeA(HKEY key, const char* subKey);

/* Sub-keys in case-insensitive alphabetical order. *nameSize in: buffer size in
 * chars; out: length without the zero (also with ERROR_MORE_DATA, so the buffer
 * needs one more). ERROR_NO_MORE_ITEMS past the end. */
NV_API LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize);
/* Values in the order they were created; the default value has the name "".
 * Name and data follow the size rules of RegEnumKeyExA and RegQueryValueExA. */
NV_API LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize,
                          DWORD* type, BYTE* data, DWORD* dataSize);
/* Counts of sub-keys and values, the longest sub-key and value name in chars
 * (without the zero) and the largest data in bytes; any pointer may be NULL. */
NV_API LONG RegQueryInfoKeyA(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen,
                             DWORD* values, DWORD* maxValueNameLen, DWORD* maxValueLen);

/* The oldest of the registry's notices about its files (a damaged file moved
 * aside, a file that cannot be read), each also written on standard error
 * when it happened; a program takes them to tell its user. *size in: buffer
 * size in bytes; out: the bytes the notice needs with its terminating zero.
 * The notice is removed once copied. ERROR_MORE_DATA when the buffer is too
 * small (or NULL): the notice is kept; ERROR_NO_MORE_ITEMS when there is none. */
NV_API LONG NvRegistryTakeNotice(char* buffer, DWORD* size);

/* Forgets every cached hive so the next call re-reads the files (tests use it
 * after changing NV_REGISTRY_DIR). Open handles become invalid; changes not yet
 * written are dropped, and so are the notices not yet taken. */
NV_API void NvRegistryReset(void);

#ifdef __cplusplus
}
#endif

#endif
