// The layout of the resource section, shared by the reader and by the
// generator in cmake/Resources.cmake (which writes the same bytes):
//
//   "NVRSRC01"                 8 bytes
//   entry count                u32
//   entries:  type u32, length u32, `length` bytes, zero bytes up to a
//             multiple of 4
//   type 1 version: 4 x u16 file version, 4 x u16 product version, then the
//                   product-version text (UTF-8, not terminated)
//   type 2 icon:    PNG bytes
//
// All numbers little-endian. Bytes after the last entry are ignored (a
// compiler may pad the section).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nvplatform::resources {

constexpr char kMagic[8] = {'N', 'V', 'R', 'S', 'R', 'C', '0', '1'};
constexpr uint32_t kTypeVersion = 1;
constexpr uint32_t kTypeIcon = 2;

// The first entry of `type` in a block; nullopt when the block is malformed
// or has none.
std::optional<std::vector<uint8_t>> findEntry(std::span<const uint8_t> block, uint32_t type);

// The contents of the section `name` of the ELF file at path; nullopt when
// the file cannot be read, is not a well-formed ELF file or has no such
// section. Every offset and size is checked against the file.
std::optional<std::vector<uint8_t>> readElfSection(const std::string& path, const std::string& name);

// Why the ELF file at path cannot be loaded safely (not ELF, or its header,
// a loadable segment or a section lying past the end of a cut-short file);
// nullopt when it can be handed to the loader.
std::optional<std::string> elfLoadProblem(const std::string& path);

}  // namespace nvplatform::resources
