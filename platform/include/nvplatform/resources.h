/* Version records and icons carried inside our binaries. The build puts them
 * into a section of the ELF file (cmake/Resources.cmake, nv_embed_resources);
 * these calls read them back from a file by path, without loading it. Files
 * that are not ELF, are cut short, or carry no such record answer FALSE. */
#ifndef NVPLATFORM_RESOURCES_H
#define NVPLATFORM_RESOURCES_H

#include "nvtypes.h"

/* Name of the ELF section that holds the records. */
#define NV_RESOURCE_SECTION ".nvres"

typedef struct NvFileVersion {
    WORD fileVersion[4];     /* major, minor, release, build */
    WORD productVersion[4];  /* the same for the product */
    char productVersionText[128]; /* zero-terminated UTF-8, may be empty */
} NvFileVersion;

#ifdef __cplusplus
extern "C" {
#endif

/* Fills *out from the file's version record; FALSE (and *out zeroed) when the
 * file cannot be read, is no well-formed ELF file or has no version record. */
NV_API BOOL NvGetFileVersionInfo(const char* path, NvFileVersion* out);

/* Copies the file's icon (PNG bytes) into buffer. With buffer NULL, answers
 * TRUE and sets *size to the icon's size. When *size is too small, answers
 * FALSE and sets *size to the size needed. FALSE and *size 0 when there is no
 * icon or the file cannot be read. */
NV_API BOOL NvGetFileIcon(const char* path, BYTE* buffer, DWORD* size);

/* TRUE when the file at path is an ELF file whose headers, loadable segments
 * and sections all lie inside it, so that loading or reading it cannot fault
 * (a half-copied or cut-short library would). FALSE otherwise, with the
 * reason, zero-terminated and cut to whySize, in why when why is not NULL. */
NV_API BOOL NvCheckElfFile(const char* path, char* why, DWORD whySize);

#ifdef __cplusplus
}
#endif

#endif
