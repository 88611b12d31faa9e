#include "TrueTypeCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Tarn {

namespace {

// Big-endian reads that never leave the buffer: a read outside it gives 0
// and marks the whole check as failed.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool Has(std::uint64_t at, std::uint64_t count) const { return at <= size && count <= size - at; }
    std::uint8_t U8(std::uint64_t at) const { return Has(at, 1) ? data[at] : Fail(); }
    std::uint16_t U16(std::uint64_t at) const
    {
        return Has(at, 2) ? static_cast<std::uint16_t>(data[at] << 8 | data[at + 1]) : Fail();
    }
    std::int16_t S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::uint64_t at) const
    {
        return Has(at, 4) ? static_cast<std::uint32_t>(U16(at)) << 16 | U16(at + 2) : Fail();
    }
    bool Tag(std::uint64_t at, const char* tag) const { return Has(at, 4) && std::memcmp(data + at, tag, 4) == 0; }
    bool Failed() const { return failed; }
    // Each question asked of a checked file starts with a clean slate.
    void ClearFailure() const { failed = false; }

private:
    std::uint8_t Fail() const
    {
        failed = true;
        return 0;
    }

    const std::uint8_t* data;
    std::size_t size;
    mutable bool failed = false;
};

struct Table {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    bool found = false;
    std::uint64_t End() const { return std::uint64_t(offset) + length; }
};

// The range of a glyph's outline coordinates (0 included: points without a
// control point carry zeros through the transforms too).
struct Box {
    double left = 0, right = 0, top = 0, bottom = 0;
    void Add(double x, double y)
    {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
};

// The range of a * x + c * y + e over a box, times m.
void Transformed(const Box& box, double a, double c, double e, double m, double& low, double& high)
{
    const double ax[2] = {a * box.left, a * box.right};
    const double cy[2] = {c * box.top, c * box.bottom};
    low = m * (std::min(ax[0], ax[1]) + std::min(cy[0], cy[1]) + e);
    high = m * (std::max(ax[0], ax[1]) + std::max(cy[0], cy[1]) + e);
    if (low > high) std::swap(low, high);
}

// The rasteriser reads offsets and counts as they come; the same walks here
// are bounded. Each mirrors what stb_truetype reads for one purpose.
class FontCheck {
public:
    FontCheck(const std::uint8_t* data, std::size_t size) : file(data, size) {}

    // The tables the rasteriser reads for any glyph: present, inside the
    // buffer, and consistent with each other.
    bool Open(std::uint32_t start, int pixelSize)
    {
        if (!ReadDirectory(start)) return false;
        if (!cmap.found || !head.found || !hhea.found || !hmtx.found || !loca.found || !glyf.found) return false;
        if (head.length < 54 || hhea.length < 36) return false;
        numGlyphs = maxp.found && maxp.length >= 6 ? file.U16(maxp.offset + 4) : 0xffff;
        locaFormat = file.U16(head.offset + 50);
        if (locaFormat > 1) return false;
        const std::uint64_t locaBytes = (std::uint64_t(numGlyphs) + 1) * (locaFormat == 0 ? 2 : 4);
        if (locaBytes > loca.length) return false;
        longMetrics = file.U16(hhea.offset + 34);
        if (longMetrics == 0 || std::uint64_t(longMetrics) * 4 > hmtx.length) return false;
        // The scale makes ascent minus descent the pixel size; glyph boxes
        // scaled by it must stay far inside the int range.
        const int fontHeight = file.S16(hhea.offset + 4) - file.S16(hhea.offset + 6);
        if (fontHeight <= 0 || double(pixelSize) / fontHeight > 1024.0) return false;
        return FindIndexMap() && !file.Failed();
    }

    // The glyphs of a run of codes, within one budget of composite parts.
    bool CheckCodes(int firstChar, int charCount)
    {
        Box box;
        for (int code = firstChar; code < firstChar + charCount; ++code) {
            const std::uint32_t glyph = GlyphIndex(static_cast<std::uint32_t>(code));
            if (file.Failed() || !CheckMetrics(glyph) || !CheckGlyph(glyph, 0, box)) return false;
        }
        return !file.Failed();
    }

    // One glyph, with a budget of its own.
    bool CheckOneGlyph(std::uint32_t glyph)
    {
        file.ClearFailure();
        visits = 0;
        Box box;
        return CheckMetrics(glyph) && CheckGlyph(glyph, 0, box) && !file.Failed();
    }

    // The glyph of a code, 0 when the lookup leaves the buffer or names no glyph of the font.
    std::uint32_t BoundedGlyphIndex(std::uint32_t code) const
    {
        file.ClearFailure();
        const std::uint32_t glyph = GlyphIndex(code);
        return file.Failed() || glyph >= numGlyphs ? 0 : glyph;
    }

    std::uint32_t GetGlyphCount() const { return numGlyphs; }

    // The advance of a glyph in font units; 0 when its metrics lie outside the table.
    int AdvanceUnits(std::uint32_t glyph) const
    {
        if (!CheckMetrics(glyph)) return 0;
        file.ClearFailure();
        const std::uint32_t record = std::min<std::uint32_t>(glyph, longMetrics - 1u);
        const int advance = file.S16(hmtx.offset + std::uint64_t(record) * 4);
        return file.Failed() ? 0 : advance;
    }

    // The pairs of the first kern subtable when it is the kind the
    // rasteriser reads (version 0, horizontal, format 0), sorted.
    std::vector<KernPair> ReadKerning() const
    {
        std::vector<KernPair> pairs;
        file.ClearFailure();
        if (!kern.found || file.U16(kern.offset) != 0 || file.U16(kern.offset + 2) < 1) return pairs;
        if (file.U16(kern.offset + 8) != 1) return pairs;
        const std::uint32_t count = file.U16(kern.offset + 10);
        const std::uint64_t first = kern.offset + 18;
        if (file.Failed() || first + std::uint64_t(count) * 6 > kern.End()) return pairs;
        pairs.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t at = first + std::uint64_t(i) * 6;
            pairs.push_back({file.U16(at), file.U16(at + 2), file.S16(at + 4)});
        }
        // Sorted, the first of equal pairs kept: the table's own order is not trusted.
        const auto key = [](const KernPair& p) { return std::uint32_t(p.left) << 16 | p.right; };
        std::stable_sort(pairs.begin(), pairs.end(),
                         [&](const KernPair& a, const KernPair& b) { return key(a) < key(b); });
        pairs.erase(std::unique(pairs.begin(), pairs.end(),
                                [&](const KernPair& a, const KernPair& b) { return key(a) == key(b); }),
                    pairs.end());
        return pairs;
    }

private:
    bool ReadDirectory(std::uint32_t start)
    {
        const std::uint16_t tables = file.U16(start + 4);
        if (file.Failed() || !file.Has(start + 12, std::uint64_t(tables) * 16)) return false;
        for (std::uint16_t i = 0; i < tables; ++i) {
            const std::uint64_t record = start + 12 + std::uint64_t(i) * 16;
            const Table table{file.U32(record + 8), file.U32(record + 12), true};
            // The rasteriser takes the first table of each name.
            const auto take = [&](const char* tag, Table& into) {
                if (!into.found && file.Tag(record, tag)) into = table;
            };
            take("cmap", cmap), take("head", head), take("hhea", hhea), take("hmtx", hmtx);
            take("loca", loca), take("glyf", glyf), take("maxp", maxp), take("kern", kern);
            if (file.Tag(record, "CFF ") || file.Tag(record, "CFF2")) hasCff = true;
            if (!file.Has(table.offset, table.length)) return false;
        }
        return !hasCff || glyf.found;
    }

    bool FindIndexMap()
    {
        const std::uint16_t count = file.U16(cmap.offset + 2);
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint64_t record = cmap.offset + 4 + std::uint64_t(i) * 8;
            const std::uint16_t platform = file.U16(record);
            const std::uint16_t encoding = file.U16(record + 2);
            if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
                indexMap = cmap.offset + std::uint64_t(file.U32(record + 4));
        }
        if (file.Failed() || indexMap == 0) return false;
        const std::uint16_t format = file.U16(indexMap);
        return !file.Failed() &&
               (format == 0 || format == 2 || format == 4 || format == 6 || format == 12 || format == 13);
    }

public:
    // stb_truetype's character lookup, step by step.
    std::uint32_t GlyphIndex(std::uint32_t code) const
    {
        const std::uint64_t map = indexMap;
        const std::uint16_t format = file.U16(map);
        if (format == 0) {
            const int bytes = file.U16(map + 2);
            return code < std::uint32_t(std::max(bytes - 6, 0)) ? file.U8(map + 6 + code) : 0;
        }
        if (format == 6) {
            const std::uint32_t first = file.U16(map + 6);
            const std::uint32_t count = file.U16(map + 8);
            return code >= first && code < first + count ? file.U16(map + 10 + (code - first) * 2) : 0;
        }
        if (format == 4) {
            if (code > 0xffff) return 0;
            const std::uint32_t segments = file.U16(map + 6) >> 1;
            std::uint32_t range = file.U16(map + 8) >> 1;
            std::uint32_t selector = file.U16(map + 10);
            const std::uint32_t shift = file.U16(map + 12) >> 1;
            const std::uint64_t endCount = map + 14;
            std::uint64_t search = endCount;
            if (code >= file.U16(search + shift * 2)) search += shift * 2;
            search -= 2;
            while (selector != 0 && !file.Failed()) {
                range >>= 1;
                if (code > file.U16(search + range * 2)) search += range * 2;
                --selector;
            }
            search += 2;
            const std::uint64_t item = (search - endCount) >> 1;
            const std::uint32_t start = file.U16(map + 14 + segments * 2 + 2 + 2 * item);
            const std::uint32_t last = file.U16(endCount + 2 * item);
            if (code < start || code > last) return 0;
            const std::uint32_t offset = file.U16(map + 14 + segments * 6 + 2 + 2 * item);
            if (offset == 0) return std::uint16_t(code + file.S16(map + 14 + segments * 4 + 2 + 2 * item));
            return file.U16(offset + (code - start) * 2 + map + 14 + segments * 6 + 2 + 2 * item);
        }
        if (format == 12 || format == 13) {
            std::int64_t low = 0;
            std::int64_t high = file.U32(map + 12);
            while (low < high && !file.Failed()) {
                const std::int64_t middle = low + ((high - low) >> 1);
                const std::uint32_t startCode = file.U32(map + 16 + middle * 12);
                const std::uint32_t endCode = file.U32(map + 16 + middle * 12 + 4);
                if (code < startCode) {
                    high = middle;
                } else if (code > endCode) {
                    low = middle + 1;
                } else {
                    const std::uint32_t startGlyph = file.U32(map + 16 + middle * 12 + 8);
                    return format == 12 ? startGlyph + code - startCode : startGlyph;
                }
            }
        }
        return 0;
    }

private:
    // Horizontal metrics: glyphs past the long records share the last advance.
    bool CheckMetrics(std::uint32_t glyph) const
    {
        if (glyph < longMetrics) return true;
        return std::uint64_t(longMetrics) * 4 + (std::uint64_t(glyph) - longMetrics) * 2 + 2 <= hmtx.length;
    }

    // Where a glyph's outline lies in glyf; false for a glyph without one.
    bool Outline(std::uint32_t glyph, std::uint64_t& begin, std::uint64_t& end) const
    {
        if (glyph >= numGlyphs) return false;
        if (locaFormat == 0) {
            begin = glyf.offset + std::uint64_t(file.U16(loca.offset + glyph * 2)) * 2;
            end = glyf.offset + std::uint64_t(file.U16(loca.offset + glyph * 2 + 2)) * 2;
        } else {
            begin = glyf.offset + std::uint64_t(file.U32(loca.offset + glyph * 4));
            end = glyf.offset + std::uint64_t(file.U32(loca.offset + glyph * 4 + 4));
        }
        return begin != end;
    }

    bool CheckGlyph(std::uint32_t glyph, int depth, Box& box)
    {
        // Composites nest; a cycle or an explosion of parts is refused.
        if (depth > 8 || ++visits > 100000) return false;
        box = Box();
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
        if (!Outline(glyph, begin, end)) return !file.Failed();
        if (begin + 10 > glyf.End() || end > glyf.End()) return false;
        const int contours = file.S16(begin);
        // An inverted box would give a bitmap of negative size.
        if (file.S16(begin + 2) > file.S16(begin + 6) || file.S16(begin + 4) > file.S16(begin + 8)) return false;
        if (contours > 0) return CheckSimpleGlyph(begin, contours, box);
        if (contours == 0) return true;
        std::uint64_t at = begin + 10;
        for (bool more = true; more;) {
            const std::uint16_t flags = file.U16(at);
            const std::uint16_t part = file.U16(at + 2);
            at += 4;
            if ((flags & 2) == 0) return false;  // point-matched parts are not supported by the rasteriser
            // The part's placement: [a c e; b d f], as the rasteriser reads it.
            double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
            if (flags & 1) {
                e = file.S16(at), f = file.S16(at + 2);
                at += 4;
            } else {
                e = static_cast<std::int8_t>(file.U8(at)), f = static_cast<std::int8_t>(file.U8(at + 1));
                at += 2;
            }
            const auto unit = [&](std::uint64_t where) { return file.S16(where) / 16384.0; };
            if (flags & 8) {
                a = d = unit(at);
                at += 2;
            } else if (flags & 0x40) {
                a = unit(at), d = unit(at + 2);
                at += 4;
            } else if (flags & 0x80) {
                a = unit(at), b = unit(at + 2), c = unit(at + 4), d = unit(at + 6);
                at += 8;
            }
            Box partBox;
            if (at > glyf.End() || file.Failed() || !CheckGlyph(part, depth + 1, partBox)) return false;
            // Placed coordinates are stored as 16-bit numbers again: they must fit.
            const double m = std::sqrt(a * a + b * b);
            const double n = std::sqrt(c * c + d * d);
            double left = 0, right = 0, top = 0, bottom = 0;
            Transformed(partBox, a, c, e, m, left, right);
            Transformed(partBox, b, d, f, n, top, bottom);
            const auto fits = [](double value) { return value > -32768.0 && value < 32767.0; };
            if (!fits(left) || !fits(right) || !fits(top) || !fits(bottom)) return false;
            box.Add(left, top);
            box.Add(right, bottom);
            more = (flags & 0x20) != 0;
        }
        return true;
    }

    bool CheckSimpleGlyph(std::uint64_t begin, int contours, Box& box)
    {
        const std::uint64_t endPoints = begin + 10;
        const std::uint64_t instructions = file.U16(endPoints + std::uint64_t(contours) * 2);
        std::uint64_t at = endPoints + std::uint64_t(contours) * 2 + 2 + instructions;
        const std::uint32_t points = 1u + file.U16(endPoints + std::uint64_t(contours) * 2 - 2);
        // Flags, with repeats; then the coordinate bytes each flag asks for.
        std::uint64_t xBytes = 0;
        std::uint64_t yBytes = 0;
        std::uint8_t flags = 0;
        int repeat = 0;
        pointFlags.clear();
        for (std::uint32_t i = 0; i < points && !file.Failed(); ++i) {
            if (repeat == 0) {
                flags = file.U8(at++);
                if (flags & 8) repeat = file.U8(at++);
            } else {
                --repeat;
            }
            pointFlags.push_back(flags);
            xBytes += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
            yBytes += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
        }
        if (file.Failed() || at + xBytes + yBytes > glyf.End()) return false;
        // The coordinates, as deltas; each point is kept as a 16-bit number.
        for (int axis = 0; axis < 2; ++axis) {
            const std::uint8_t shortFlag = axis == 0 ? 2 : 4;
            const std::uint8_t sameFlag = axis == 0 ? 16 : 32;
            std::int32_t value = 0;
            for (const std::uint8_t pointFlag : pointFlags) {
                if (pointFlag & shortFlag) {
                    const int delta = file.U8(at++);
                    value += (pointFlag & sameFlag) ? delta : -delta;
                } else if ((pointFlag & sameFlag) == 0) {
                    value += file.S16(at);
                    at += 2;
                }
                const std::int16_t stored = static_cast<std::int16_t>(value);
                if (axis == 0)
                    box.left = std::min<double>(box.left, stored), box.right = std::max<double>(box.right, stored);
                else
                    box.top = std::min<double>(box.top, stored), box.bottom = std::max<double>(box.bottom, stored);
            }
        }
        // A contour that starts off the curve looks at the point after its
        // first; the rasteriser does not check that there is one.
        std::uint32_t nextStart = 0;
        std::uint64_t contour = 0;
        for (std::uint32_t i = 0; i < points; ++i) {
            if (i != nextStart) continue;
            if ((pointFlags[i] & 1) == 0) {
                if (i + 1 >= points) return false;
                if (pointFlags[i + 1] & 1) ++i;  // the next point starts the curve and is skipped
            }
            nextStart = 1u + file.U16(endPoints + contour * 2);
            ++contour;
        }
        return !file.Failed();
    }

    Reader file;
    Table cmap, head, hhea, hmtx, loca, glyf, maxp, kern;
    bool hasCff = false;
    std::uint32_t numGlyphs = 0;
    std::uint16_t locaFormat = 0;
    std::uint16_t longMetrics = 0;
    std::uint64_t indexMap = 0;
    int visits = 0;
    std::vector<std::uint8_t> pointFlags;
};

// A collection names its fonts' offsets; the first font is used. False
// when the file is neither a plain font nor a collection of them.
bool FindFirstFont(const std::uint8_t* data, std::size_t size, std::uint32_t& start)
{
    const Reader file(data, size);
    start = 0;
    if (file.Tag(0, "ttcf")) {
        const std::uint32_t version = file.U32(4);
        if ((version != 0x00010000 && version != 0x00020000) || file.U32(8) == 0) return false;
        start = file.U32(12);
    }
    const bool plain =
        file.Tag(start, "1\0\0\0") || file.Tag(start, "typ1") || file.Tag(start, "true") || file.Tag(start, "\0\1\0\0");
    return !file.Failed() && plain && start <= 0x7fffffff;
}

}  // namespace

struct TrueTypeFile::Check : FontCheck {
    using FontCheck::FontCheck;
};

TrueTypeFile::TrueTypeFile() = default;
TrueTypeFile::~TrueTypeFile() = default;

bool TrueTypeFile::Open(const std::uint8_t* data, std::size_t size, int pixelSize)
{
    std::uint32_t start = 0;
    if (!FindFirstFont(data, size, start)) return false;
    auto opened = std::make_unique<Check>(data, size);
    if (!opened->Open(start, pixelSize)) return false;
    check = std::move(opened);
    fontOffset = static_cast<int>(start);
    return true;
}

std::uint32_t TrueTypeFile::GlyphIndex(std::uint32_t code) const { return check ? check->BoundedGlyphIndex(code) : 0; }

bool TrueTypeFile::CheckGlyph(std::uint32_t glyph) { return check && check->CheckOneGlyph(glyph); }

int TrueTypeFile::AdvanceUnits(std::uint32_t glyph) const { return check ? check->AdvanceUnits(glyph) : 0; }

std::uint32_t TrueTypeFile::GetGlyphCount() const { return check ? check->GetGlyphCount() : 0; }

std::vector<KernPair> TrueTypeFile::ReadKerning() const
{
    return check ? check->ReadKerning() : std::vector<KernPair>();
}

bool CheckTrueType(const std::uint8_t* data, std::size_t size, int pixelSize, int firstChar, int charCount,
                   int& fontOffset)
{
    std::uint32_t start = 0;
    if (!FindFirstFont(data, size, start)) return false;
    FontCheck check(data, size);
    if (!check.Open(start, pixelSize) || !check.CheckCodes(firstChar, charCount)) return false;
    fontOffset = static_cast<int>(start);
    return true;
}

}  // namespace Tarn
