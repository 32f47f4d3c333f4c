// Finds a section of an ELF file (32 or 64 bit, either byte order) by name,
// reading only the headers, the section-name table and the section itself.
#include "ResourceBlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace nvplatform::resources {

namespace {

// Sections larger than this are not resource sections.
constexpr uint64_t kMaxSectionSize = 64ull << 20;
// Caps the section count before the header table is allocated.
constexpr uint64_t kMaxSections = 1u << 20;
// SHT_NOBITS in the ELF standard: such a section occupies no bytes in the file, so there is
// nothing to read or bound-check.
constexpr uint32_t kShtNobits = 8;
// SHN_XINDEX: the name-table index does not fit the file header and is kept in section 0's link
// field.
constexpr uint16_t kShnXindex = 0xFFFF;

// Owns a read-only descriptor and the file size. The size stays 0 when open or fstat fails or the
// path is not a regular file, so every nonzero read then fails.
class File {
public:
    explicit File(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
            size_ = uint64_t(st.st_size);
    }
    ~File() {
        if (fd_ >= 0)
            close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    uint64_t size() const { return size_; }
    // Reads exactly count bytes at offset; false when any of them lies past
    // the end of the file.
    bool read(uint64_t offset, void* out, uint64_t count) const {
        // count is compared with size_ - offset only after offset <= size_ holds, so the
        // subtraction cannot wrap and a huge count cannot slip past the bound.
        if (fd_ < 0 || offset > size_ || count > size_ - offset)
            return false;
        auto* p = static_cast<uint8_t*>(out);
        while (count > 0) {
            // pread may return fewer bytes than asked, so the loop continues where it stopped; end
            // of file or an error (n <= 0) fails the whole read.
            const ssize_t n = pread(fd_, p, size_t(count), off_t(offset));
            if (n <= 0)
                return false;
            p += n;
            offset += uint64_t(n);
            count -= uint64_t(n);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_ = 0;
};

// Decodes header fields by word size and byte order, both taken from identification bytes 4 and 5;
// the offsets are those of the ELF 32- and 64-bit header layouts.
struct Layout {
    bool is64 = false;
    bool bigEndian = false;

    uint64_t get(const uint8_t* p, int bytes) const {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(p[bigEndian ? bytes - 1 - i : i]) << (8 * i);
        return v;
    }
    // Fields of the file header.
    uint64_t shoff(const uint8_t* h) const { return is64 ? get(h + 0x28, 8) : get(h + 0x20, 4); }
    uint64_t shentsize(const uint8_t* h) const { return get(h + (is64 ? 0x3A : 0x2E), 2); }
    uint64_t shnum(const uint8_t* h) const { return get(h + (is64 ? 0x3C : 0x30), 2); }
    uint64_t shstrndx(const uint8_t* h) const { return get(h + (is64 ? 0x3E : 0x32), 2); }
    // Fields of a section header.
    uint64_t entrySize() const { return is64 ? 64 : 40; }
    uint64_t name(const uint8_t* s) const { return get(s, 4); }
    uint64_t type(const uint8_t* s) const { return get(s + 4, 4); }
    uint64_t offset(const uint8_t* s) const { return is64 ? get(s + 0x18, 8) : get(s + 0x10, 4); }
    uint64_t size(const uint8_t* s) const { return is64 ? get(s + 0x20, 8) : get(s + 0x14, 4); }
    uint64_t link(const uint8_t* s) const { return is64 ? get(s + 0x28, 4) : get(s + 0x18, 4); }
    // Fields of the file header and a program header, for the segments.
    uint64_t phoff(const uint8_t* h) const { return is64 ? get(h + 0x20, 8) : get(h + 0x1C, 4); }
    uint64_t phentsize(const uint8_t* h) const { return get(h + (is64 ? 0x36 : 0x2A), 2); }
    uint64_t phnum(const uint8_t* h) const { return get(h + (is64 ? 0x38 : 0x2C), 2); }
    uint64_t programEntrySize() const { return is64 ? 56 : 32; }
    uint64_t segmentType(const uint8_t* p) const { return get(p, 4); }
    uint64_t segmentOffset(const uint8_t* p) const { return is64 ? get(p + 0x08, 8) : get(p + 0x04, 4); }
    uint64_t segmentFileSize(const uint8_t* p) const { return is64 ? get(p + 0x20, 8) : get(p + 0x10, 4); }
};

// PT_LOAD, the program header type of a segment that the loader maps.
constexpr uint32_t kPtLoad = 1;

// Whether [offset, offset + size) lies inside a file of fileSize bytes.
bool inside(uint64_t offset, uint64_t size, uint64_t fileSize) {
    // offset is tested first so that fileSize - offset cannot wrap, whereas offset + size could
    // overflow.
    return offset <= fileSize && size <= fileSize - offset;
}

// The bytes of a section given its header; nullopt when they do not lie in
// the file or the section has none.
std::optional<std::vector<uint8_t>> sectionBytes(const File& file, const Layout& l, const uint8_t* header) {
    if (l.type(header) == kShtNobits)
        return std::nullopt;
    const uint64_t size = l.size(header);
    // The 64 MiB cap is checked before allocating, so a forged size cannot request a huge vector.
    if (size > kMaxSectionSize)
        return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (!file.read(l.offset(header), bytes.data(), size))
        return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> readElfSection(const std::string& path, const std::string& name) {
    File file(path);
    uint8_t h[64];
    // Only the 16 identification bytes are read first, because they decide how many header bytes
    // follow.
    if (!file.read(0, h, 16) || std::memcmp(h, "\x7F" "ELF", 4) != 0)
        return std::nullopt;
    Layout l;
    // Byte 4 is the class (1 = 32-bit, 2 = 64-bit), byte 5 the encoding (1 = little, 2 = big
    // endian) and byte 6 the version, which must be 1.
    if ((h[4] != 1 && h[4] != 2) || (h[5] != 1 && h[5] != 2) || h[6] != 1)
        return std::nullopt;
    l.is64 = h[4] == 2;
    l.bigEndian = h[5] == 2;
    if (!file.read(0, h, l.is64 ? 64 : 52))
        return std::nullopt;

    const uint64_t shoff = l.shoff(h), shentsize = l.shentsize(h);
    // shoff 0 means the file has no section headers. Entries shorter than the fixed layout would
    // let the field reads run past each entry.
    if (shoff == 0 || shentsize < l.entrySize())
        return std::nullopt;
    // Section 0 holds the real count and name-table index when they do not
    // fit the file header.
    std::vector<uint8_t> first(shentsize);
    // This read also proves that shoff + shentsize lies inside the file, so file.size() - shoff
    // below cannot wrap.
    if (!file.read(shoff, first.data(), shentsize))
        return std::nullopt;
    uint64_t shnum = l.shnum(h), shstrndx = l.shstrndx(h);
    if (shnum == 0)
        shnum = l.size(first.data());
    if (shstrndx == kShnXindex)
        shstrndx = l.link(first.data());
    // The division bounds shnum before any multiplication. With a 10000-byte file, shoff 9000 and
    // shentsize 64, at most 15 entries fit, so the table's size cannot overflow.
    if (shnum == 0 || shnum > kMaxSections || shstrndx >= shnum || shnum > (file.size() - shoff) / shentsize)
        return std::nullopt;
    std::vector<uint8_t> table(shnum * shentsize);
    if (!file.read(shoff, table.data(), table.size()))
        return std::nullopt;

    // shstrndx was checked against shnum, so this header lies inside table.
    const std::optional<std::vector<uint8_t>> names = sectionBytes(file, l, &table[shstrndx * shentsize]);
    if (!names)
        return std::nullopt;
    for (uint64_t i = 0; i < shnum; ++i) {
        const uint8_t* s = &table[i * shentsize];
        const uint64_t at = l.name(s);
        // A name offset past the name table, or too close to its end, is skipped rather than
        // failing the search. The comparison covers name.size() + 1 bytes, terminator included, so
        // "res" matches only a section named exactly that and not "resources". The first match in
        // table order wins.
        if (at >= names->size() || names->size() - at < name.size() + 1)
            continue;
        if (std::memcmp(names->data() + at, name.c_str(), name.size() + 1) == 0)
            return sectionBytes(file, l, s);
    }
    return std::nullopt;
}

std::optional<std::string> elfLoadProblem(const std::string& path) {
    File file(path);
    // File reports size 0 for a path it cannot open, a non-regular file and an empty file alike,
    // so stat tells the three apart.
    if (file.size() == 0) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) return std::string("the file cannot be opened");
        if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
        return std::string("the file is empty");
    }
    uint8_t h[64];
    if (!file.read(0, h, 16) || std::memcmp(h, "\x7F" "ELF", 4) != 0) return std::string("not an ELF file");
    Layout l;
    if ((h[4] != 1 && h[4] != 2) || (h[5] != 1 && h[5] != 2) || h[6] != 1)
        return std::string("an ELF file of unknown class or version");
    l.is64 = h[4] == 2;
    l.bigEndian = h[5] == 2;
    const uint64_t size = file.size();
    // Every truncation message starts with this prefix, which gives the file size.
    const std::string cut = "the file is cut short (" + std::to_string(size) + " bytes): ";
    if (!file.read(0, h, l.is64 ? 64 : 52)) return cut + "its header is incomplete";

    // The loader maps every loadable segment from the file; a segment past
    // its end faults at the first touch instead of failing to load.
    const uint64_t phoff = l.phoff(h), phentsize = l.phentsize(h), phnum = l.phnum(h);
    if (phnum > 0) {
        if (phentsize < l.programEntrySize()) return std::string("malformed program headers");
        // phnum is bounded by size / phentsize before phnum * phentsize is formed, so the product
        // cannot overflow.
        if (phnum > size / phentsize || !inside(phoff, phnum * phentsize, size))
            return cut + "the program headers lie past its end";
        std::vector<uint8_t> table(phnum * phentsize);
        if (!file.read(phoff, table.data(), table.size())) return cut + "the program headers cannot be read";
        for (uint64_t i = 0; i < phnum; ++i) {
            const uint8_t* p = &table[i * phentsize];
            // Only loadable segments are mapped, so segments of other types are not checked.
            if (l.segmentType(p) != kPtLoad) continue;
            if (!inside(l.segmentOffset(p), l.segmentFileSize(p), size))
                return cut + "loadable segment " + std::to_string(i) + " lies past its end";
        }
    }

    // Sections the platform reads (resources, names) must lie inside too.
    const uint64_t shoff = l.shoff(h), shentsize = l.shentsize(h);
    uint64_t shnum = l.shnum(h);
    // A file without section headers has nothing more to check, and it passes.
    if (shoff == 0) return std::nullopt;
    if (shentsize < l.entrySize()) return std::string("malformed section headers");
    // Checked before section 0 is read, so size - shoff below cannot wrap.
    if (!inside(shoff, shentsize, size)) return cut + "the section headers lie past its end";
    if (shnum == 0) {
        std::vector<uint8_t> first(shentsize);
        if (!file.read(shoff, first.data(), shentsize)) return cut + "the section headers cannot be read";
        shnum = l.size(first.data());
    }
    if (shnum > kMaxSections || shnum > (size - shoff) / shentsize) return cut + "the section headers lie past its end";
    std::vector<uint8_t> table(shnum * shentsize);
    if (!file.read(shoff, table.data(), table.size())) return cut + "the section headers cannot be read";
    // Starts at 1 because entry 0 is the null section, whose size field may hold the section count
    // instead of a byte range.
    for (uint64_t i = 1; i < shnum; ++i) {
        const uint8_t* s = &table[i * shentsize];
        if (l.type(s) == kShtNobits) continue;
        if (!inside(l.offset(s), l.size(s), size)) return cut + "section " + std::to_string(i) + " lies past its end";
    }
    return std::nullopt;
}

// The block is read as 8 magic bytes, a count at offset 8, then entries from offset 12, and each
// entry is checked to fit before it is read. at never exceeds block.size(), so the subtractions in
// the checks cannot wrap. If count claims more entries than the block holds, the walk runs out of
// bytes and gives nullopt.
std::optional<std::vector<uint8_t>> findEntry(std::span<const uint8_t> block, uint32_t type) {
    auto u32 = [&](size_t at) {
        return uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16 |
               uint32_t(block[at + 3]) << 24;
    };
    if (block.size() < 12 || std::memcmp(block.data(), kMagic, 8) != 0)
        return std::nullopt;
    const uint32_t count = u32(8);
    size_t at = 12;
    for (uint32_t k = 0; k < count; ++k) {
        if (block.size() - at < 8)
            return std::nullopt;
        const uint32_t entryType = u32(at), length = u32(at + 4);
        at += 8;
        if (length > block.size() - at)
            return std::nullopt;
        if (entryType == type)
            return std::vector<uint8_t>(block.begin() + ptrdiff_t(at), block.begin() + ptrdiff_t(at + length));
        // Rounds up to a multiple of 4, so length 5 pads to 8 and length 8 stays 8. A non-matching
        // entry whose padding runs past the block ends the search.
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        if (padded > block.size() - at)
            return std::nullopt;
        at += padded;
    }
    return std::nullopt;
}

}  // namespace nvplatform::resources
