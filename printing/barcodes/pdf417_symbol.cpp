// PDF417: segments, compaction, error correction and the row layout.
#include "printing/barcodes/pdf417_symbol.h"

#include <algorithm>
#include <cmath>

namespace wc {
namespace {

// The 17-module pattern of each codeword in clusters 0, 3 and 6.
constexpr std::uint32_t kClusters[3][929] = {
#include "printing/barcodes/pdf417_clusters.inc"
};

constexpr std::uint32_t kStartPattern = 0x1FEA8;  // 17 modules
constexpr std::uint32_t kStopPattern = 0x3FA29;   // 18 modules

// These latch codewords are written before a segment's data. 924 replaces 901 when the segment's
// byte count is a multiple of six.
constexpr int kLatchText = 900;
constexpr int kLatchByte = 901;
constexpr int kLatchNumeric = 902;
constexpr int kShiftByte = 913;
constexpr int kLatchByteSix = 924;
// Padding shares the value 900 with the text latch.
constexpr int kPad = 900;

// A character's index here is its value in the mixed sub-mode (0..24). CompactText uses 25, 27, 28
// and 29 as switches and 26 as the space.
constexpr std::string_view kMixed = "0123456789&\r\t,:#-.$/+%*=^";
// A character's index here is its value in the punctuation sub-mode (0..28); value 29 returns to
// alpha.
constexpr std::string_view kPunctuation = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Accepts tab, line feed, carriage return and printable ASCII: the bytes that CutByClass puts into
// text runs.
bool IsText(unsigned char c) { return (c >= 32 && c <= 126) || c == 9 || c == 10 || c == 13; }

// Sub-modes of text compaction as a set of bits.
enum SubMode { kAlpha = 1, kLower = 2, kMixedMode = 4, kPunct = 8 };

// Records which sub-modes hold a byte, as bits, and the byte's value in each sub-mode, with -1
// where it has none.
struct TextClass {
    int modes = 0;  // 0: a byte that text compaction cannot carry
    int alpha = -1;
    int lower = -1;
    int mixed = -1;
    int punct = -1;
};

// A byte can belong to several sub-modes. The space is in alpha, lower and mixed at value 26, and
// several signs are in both mixed and punctuation.
TextClass ClassifyTextChar(unsigned char c) {
    TextClass k;
    if (c >= 'A' && c <= 'Z') {
        k.modes |= kAlpha;
        k.alpha = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
        k.modes |= kLower;
        k.lower = c - 'a';
    } else if (c == ' ') {
        k.modes |= kAlpha | kLower | kMixedMode;
        k.alpha = k.lower = k.mixed = 26;
    }
    if (const std::size_t i = kMixed.find(char(c)); c != 0 && i != std::string_view::npos) {
        k.modes |= kMixedMode;
        k.mixed = int(i);
    }
    if (const std::size_t i = kPunctuation.find(char(c)); c != 0 && i != std::string_view::npos) {
        k.modes |= kPunct;
        k.punct = int(i);
    }
    return k;
}

// mode must be a single sub-mode bit. Any value other than alpha, lower or mixed reads the
// punctuation value.
int ValueIn(const TextClass& k, int mode) {
    switch (mode) {
    case kAlpha: return k.alpha;
    case kLower: return k.lower;
    case kMixedMode: return k.mixed;
    default: return k.punct;
    }
}

// The highest level whose check codewords fit into the room.
int MaxLevel(int room) {
    // Level L needs 2 << L check codewords, so room 100 allows level 5 (64) but not 6 (128). When
    // the room is below 2, the answer is still level 0.
    int level = 8;
    while (level > 0 && room < (2 << level))
        --level;
    return level;
}

// Splits [start, end) into alternating maximal runs: 'T' for bytes that IsText accepts, 'B' for
// the rest.
void CutByClass(std::string_view text, int start, int end, std::vector<Pdf417Segment>& out) {
    for (int i = start; i < end;) {
        const bool text_run = IsText((unsigned char)text[std::size_t(i)]);
        int j = i + 1;
        while (j < end && IsText((unsigned char)text[std::size_t(j)]) == text_run)
            ++j;
        out.push_back({text_run ? 'T' : 'B', i, j});
        i = j;
    }
}

int Length(const Pdf417Segment& s) { return s.end - s.start; }

// Segments first..last become one segment of a type.
void Merge(std::vector<Pdf417Segment>& segments, std::size_t first, std::size_t last, char type) {
    segments[first].type = type;
    segments[first].end = segments[last].end;
    segments.erase(segments.begin() + std::ptrdiff_t(first) + 1,
                   segments.begin() + std::ptrdiff_t(last) + 1);
}

// Each segment of the type that `grows` accepts takes in the neighbours that
// `joins` accepts; the scan starts again after every merge.
template <typename Grows, typename Joins>
void MergeNeighbours(std::vector<Pdf417Segment>& segments, char type, Grows grows, Joins joins) {
    // Each pass merges at most once, because erasing shifts the indices. Every merge lowers the
    // segment count, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < segments.size() && !merged; ++i) {
            if (segments[i].type != type || !grows(segments[i]))
                continue;
            const std::size_t first = i > 0 && joins(segments[i - 1]) ? i - 1 : i;
            const std::size_t last = i + 1 < segments.size() && joins(segments[i + 1]) ? i + 1 : i;
            if (first != last) {
                Merge(segments, first, last, type);
                merged = true;
            }
        }
    }
}

}  // namespace

// The ranges are byte offsets into text, and the segments cover it in order without gaps. Their
// types choose the compaction used in AssembleCodewords.
std::vector<Pdf417Segment> Pdf417Symbol::SplitSegments(std::string_view text) {
    std::vector<Pdf417Segment> segments;
    const int length = int(text.size());
    int stretch = 0;
    for (int i = 0; i < length;) {
        if (!IsDigit((unsigned char)text[std::size_t(i)])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < length && IsDigit((unsigned char)text[std::size_t(j)]))
            ++j;
        // Only runs of 13 or more digits get their own numeric segment; shorter runs stay in the
        // surrounding runs. For example, "AB1234567890123CD" becomes T, N, T.
        if (j - i >= 13) {
            CutByClass(text, stretch, i, segments);
            segments.push_back({'N', i, j});
            stretch = j;
        }
        i = j;
    }
    CutByClass(text, stretch, length, segments);

    // A single byte between text runs of three or more characters joins them.
    for (bool merged = true; merged;) {
        // For example, "ab", one control byte and "c" become a single text segment, and
        // CompactText later carries that byte through a byte shift.
        merged = false;
        for (std::size_t i = 1; i + 1 < segments.size() && !merged; ++i)
            if (segments[i].type == 'B' && Length(segments[i]) == 1 && segments[i - 1].type == 'T' &&
                segments[i + 1].type == 'T' &&
                Length(segments[i - 1]) + Length(segments[i + 1]) >= 3) {
                Merge(segments, i - 1, i + 1, 'T');
                merged = true;
            }
    }
    // Long text runs take in neighbouring text and single bytes; byte runs
    // take in neighbouring bytes and short text runs.
    MergeNeighbours(segments, 'T', [](const Pdf417Segment& s) { return Length(s) >= 5; },
                    [](const Pdf417Segment& s) {
                        return s.type == 'T' || (s.type == 'B' && Length(s) == 1);
                    });
    MergeNeighbours(segments, 'B', [](const Pdf417Segment&) { return true; },
                    [](const Pdf417Segment& s) {
                        return s.type == 'B' || (s.type == 'T' && Length(s) < 5);
                    });
    // A text made only of 8 to 12 digits, which the 13-digit rule left as text, is compacted as
    // numbers instead.
    if (segments.size() == 1 && segments[0].type == 'T' && Length(segments[0]) >= 8) {
        bool digits = true;
        for (int i = segments[0].start; i < segments[0].end; ++i)
            digits = digits && IsDigit((unsigned char)text[std::size_t(i)]);
        if (digits)
            segments[0].type = 'N';
    }
    return segments;
}

// Collects sub-mode values 0..29 and packs them two to a codeword as 30·high + low. A byte shift
// and its byte are written as two whole codewords, so the shift must land on an even position,
// which the padding with 29 below ensures.
void Pdf417Symbol::CompactText(int start, int end) {
    std::vector<int> values;
    int nonText = 0;
    int mode = kAlpha;
    const auto classOf = [this, end](int i) {
        return i < end ? ClassifyTextChar((unsigned char)text[std::size_t(i)]) : TextClass{};
    };
    // Whether the two bytes after i both belong to a sub-mode.
    const auto nextTwoIn = [&classOf](int i, int m) {
        return (classOf(i + 1).modes & m) && (classOf(i + 2).modes & m);
    };
    for (int i = start; i < end;) {
        const TextClass k = classOf(i);
        if (k.modes & mode) {
            values.push_back(ValueIn(k, mode));
            ++i;
            continue;
        }
        if (k.modes == 0) {
            // A byte shift takes whole codewords: pad an open pair first.
            if (values.size() % 2 == 1) {
                values.push_back(29);
                if (mode == kPunct)
                    mode = kAlpha;
            }
            values.push_back(kShiftByte);
            values.push_back((unsigned char)text[std::size_t(i)]);
            ++nonText;
            ++i;
            continue;
        }
        // Leaving punctuation always goes through alpha first. i is not advanced, so the same byte
        // is handled again from alpha.
        if (mode == kPunct) {
            values.push_back(29);
            mode = kAlpha;
            continue;
        }
        if (mode == kAlpha || mode == kLower) {
            // From alpha, 27 latches to lower. From lower, 27 shifts a single capital, while 28,
            // 28 (to mixed, then to alpha) latches back when the next two bytes are capitals too.
            if (mode == kAlpha && (k.modes & kLower)) {
                values.insert(values.end(), {27, k.lower});
                mode = kLower;
            } else if (mode == kLower && (k.modes & kAlpha)) {
                if (nextTwoIn(i, kAlpha)) {
                    values.insert(values.end(), {28, 28, k.alpha});
                    mode = kAlpha;
                } else {
                    values.insert(values.end(), {27, k.alpha});
                }
            } else if (k.modes & kMixedMode) {
                values.insert(values.end(), {28, k.mixed});
                mode = kMixedMode;
            } else if (nextTwoIn(i, kPunct)) {
                values.insert(values.end(), {28, 25, k.punct});
                mode = kPunct;
            } else {
                values.insert(values.end(), {29, k.punct});
            }
        } else {  // Mixed
            // From mixed, 27 latches to lower, 28 to alpha and 25 to punctuation.
            if (k.modes & kLower) {
                values.insert(values.end(), {27, k.lower});
                mode = kLower;
            } else if (k.modes & kAlpha) {
                values.insert(values.end(), {28, k.alpha});
                mode = kAlpha;
            } else if (nextTwoIn(i, kPunct)) {
                values.insert(values.end(), {25, k.punct});
                mode = kPunct;
            } else {
                values.insert(values.end(), {29, k.punct});
            }
        }
        ++i;
    }
    if (values.size() % 2 == 1)
        values.push_back(29);
    // Each ordinary pair makes one codeword and each shift pair makes two, so the total is (values
    // + 2·shifts) / 2. On overflow, error is set and nothing is written.
    if (codewordCount + (int(values.size()) + 2 * nonText) / 2 > kMaxDataCodewords) {
        error = 1;
        return;
    }
    for (std::size_t i = 0; i < values.size(); i += 2) {
        if (values[i] >= 30) {
            codewords[std::size_t(codewordCount++)] = values[i];
            codewords[std::size_t(codewordCount++)] = values[i + 1];
        } else {
            codewords[std::size_t(codewordCount++)] = 30 * values[i] + values[i + 1];
        }
    }
}

void Pdf417Symbol::CompactNumbers(int start, int end) {
    const int length = end - start;
    // A full 44-digit chunk takes 15 codewords, and a remainder of n digits takes n/3 + 1, the
    // same count the loop below produces.
    const int needed = 15 * (length / 44) + (length % 44 ? (length % 44) / 3 + 1 : 0);
    if (codewordCount + needed > kMaxDataCodewords) {
        error = 1;
        return;
    }
    for (int chunk = start; chunk < end; chunk += 44) {
        // "1" and the digits, divided down to base 900 by long division.
        std::vector<int> decimal{1};
        for (int i = chunk; i < end && i < chunk + 44; ++i)
            decimal.push_back(text[std::size_t(i)] - '0');
        const int count = int(decimal.size() - 1) / 3 + 1;
        std::vector<int> out(std::size_t(count), 0);
        // Each pass divides the decimal digits by 900 in place and keeps the remainder, filling
        // the codewords from the last one back. For example, "1234" with its leading 1 is 11234,
        // which gives 12 and 434.
        for (int k = count - 1; k >= 0; --k) {
            int remainder = 0;
            for (int& digit : decimal) {
                const int value = remainder * 10 + digit;
                digit = value / 900;
                remainder = value % 900;
            }
            out[std::size_t(k)] = remainder;
        }
        for (int value : out)
            codewords[std::size_t(codewordCount++)] = value;
    }
}

void Pdf417Symbol::CompactBytes(int start, int end) {
    const int length = end - start;
    // Every six bytes take five codewords and any remaining bytes take one each, so 8 bytes need
    // 7.
    if (codewordCount + length - length / 6 > kMaxDataCodewords) {
        error = 1;
        return;
    }
    int i = start;
    // Reads six bytes as a 48-bit big-endian number and writes it as five base-900 digits, most
    // significant first.
    for (; i + 6 <= end; i += 6) {
        std::uint64_t value = 0;
        for (int j = 0; j < 6; ++j)
            value = (value << 8) | (unsigned char)text[std::size_t(i + j)];
        for (int j = 4; j >= 0; --j) {
            codewords[std::size_t(codewordCount + j)] = int(value % 900);
            value /= 900;
        }
        codewordCount += 5;
    }
    for (; i < end; ++i)
        codewords[std::size_t(codewordCount++)] = (unsigned char)text[std::size_t(i)];
}

void Pdf417Symbol::AssembleCodewords(const std::vector<Pdf417Segment>& segments) {
    codewordCount = 1;  // index 0 holds the length descriptor
    for (std::size_t s = 0; s < segments.size() && error == 0; ++s) {
        const Pdf417Segment& segment = segments[s];
        switch (segment.type) {
        case 'T':
            // A leading text segment gets no latch; only later text segments latch back to text.
            if (s > 0)
                codewords[std::size_t(codewordCount++)] = kLatchText;
            CompactText(segment.start, segment.end);
            break;
        case 'N':
            codewords[std::size_t(codewordCount++)] = kLatchNumeric;
            CompactNumbers(segment.start, segment.end);
            break;
        default:
            codewords[std::size_t(codewordCount++)] =
                Length(segment) % 6 == 0 ? kLatchByteSix : kLatchByte;
            CompactBytes(segment.start, segment.end);
            break;
        }
    }
}

// Returns 2 << level check codewords, highest order first. They are the negated remainder, held in
// e, of dividing the data by the generator over GF(929).
std::vector<int> Pdf417Symbol::ComputeErrorCorrection(const int* data, int count, int level) {
    const int k = 2 << level;
    // Generator polynomial: the product of (x - 3^i) for i = 1..k over GF(929),
    // coefficients from x^0 upwards; the leading 1 is left implicit.
    std::vector<int> generator{1};
    int power = 1;
    for (int i = 1; i <= k; ++i) {
        power = power * 3 % 929;
        std::vector<int> next(generator.size() + 1, 0);
        for (std::size_t j = 0; j < generator.size(); ++j) {
            next[j + 1] = (next[j + 1] + generator[j]) % 929;
            next[j] = (next[j] + (929 - power) * generator[j]) % 929;
        }
        generator = std::move(next);
    }
    std::vector<int> e(std::size_t(k), 0);
    for (int i = 0; i < count; ++i) {
        // Each data codeword is added to the top of the register, then the generator's
        // coefficients times that sum are subtracted while the register shifts up one place.
        const int t1 = (data[i] + e[std::size_t(k - 1)]) % 929;
        for (int j = k - 1; j >= 1; --j)
            e[std::size_t(j)] = (e[std::size_t(j - 1)] + 929 - t1 * generator[std::size_t(j)] % 929) % 929;
        e[0] = (929 - t1 * generator[0] % 929) % 929;
    }
    std::vector<int> out;
    out.reserve(std::size_t(k));
    for (int j = k - 1; j >= 0; --j)
        out.push_back((929 - e[std::size_t(j)]) % 929);
    return out;
}

// The steps are: segment and compact the text, pick a level, choose columns and rows, pad, append
// the check codewords, then draw. Any failure sets error to 1 with the bitmap left empty.
void Pdf417Symbol::Paint() {
    error = 0;
    bitmap.clear();
    if (int(text.size()) > kMaxTextBytes) {
        error = 1;
        return;
    }
    AssembleCodewords(SplitSegments(text));
    if (error != 0)
        return;
    // This is a provisional length descriptor; it is rewritten after padding.
    codewords[0] = codewordCount;

    // Without kUseErrorLevel, the level follows the data count: under 41 gives 2, under 161 gives
    // 3, under 321 gives 4, otherwise 5.
    if ((options & kUseErrorLevel) == 0)
        errorLevel = codewordCount < 41 ? 2 : codewordCount < 161 ? 3 : codewordCount < 321 ? 4 : 5;
    else if (errorLevel < 0)
        errorLevel = 0;
    errorLevel = std::min(errorLevel, MaxLevel(kMaxCodewords - codewordCount));
    const int total = codewordCount + (2 << errorLevel);

    // A ratio that is not a number becomes 0.5; any other ratio is clamped to the range
    // 0.001..1000.
    const float ratio = std::isnan(aspectRatio) ? 0.5f : std::clamp(aspectRatio, 0.001f, 1000.0f);
    const float b = 73.0f * ratio - 4.0f;
    // columns is the positive root of 17·ratio·c² + b·c = total·rowHeight, and the added 0.5
    // rounds it.
    const double d = double(b) * double(b) + double(68.0f * float(total) * ratio * rowHeight);
    // A row height that is no number or negative must not reach the cast.
    const double wanted = (std::sqrt(d) - double(b)) / double(34.0f * ratio) + 0.5;
    // A NaN fails the first test and gives 1 column; the column count is capped at 30.
    columns = !(wanted >= 1.0) ? 1 : wanted >= 30.0 ? 30 : int(wanted);
    rows = (total - 1) / columns + 1;
    // Rows are kept within 3..90. Past 90 rows, the column count grows until 90 rows hold the
    // total.
    if (rows < 3) {
        rows = 3;
    } else if (rows > 90) {
        rows = 90;
        columns = (total - 1) / 90 + 1;
    }
    int size = columns * rows;
    // Beyond kMaxCodewords a fixed layout is used, either 16 × 58 or 29 × 32, each holding 928
    // codewords.
    if (size > kMaxCodewords) {
        if (columns <= 21) {
            columns = 16;
            rows = 58;
        } else {
            columns = 29;
            rows = 32;
        }
        size = kMaxCodewords;
    }

    // The spare room raises the level; what is left over is padding.
    errorLevel = MaxLevel(size - codewordCount);
    // The level is raised to use the spare room. For example, size 30 with 10 codewords so far
    // gives level 3 with 16 checks, and four pads bring the data up to 14.
    const int checks = 2 << errorLevel;
    while (codewordCount < size - checks)
        codewords[std::size_t(codewordCount++)] = kPad;
    // The length descriptor counts itself, the data and the padding, but not the check codewords.
    codewords[0] = codewordCount;
    const std::vector<int> ecc = ComputeErrorCorrection(codewords.data(), codewordCount, errorLevel);
    for (int value : ecc)
        codewords[std::size_t(codewordCount++)] = value;
    DrawBitmap();
}

void Pdf417Symbol::DrawBitmap() {
    // Each row has a 17-module start, a 17-module left indicator, 17 modules per codeword, a
    // 17-module right indicator and an 18-module stop.
    bitColumns = 17 * columns + 69;
    const int bytesPerRow = BytesPerRow();
    bitmap.assign(std::size_t(bytesPerRow * rows), 0);
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* row = bitmap.data() + std::size_t(r * bytesPerRow);
        int bit = 0;
        // Writes the low `width` bits of pattern most significant first, each set bit darkening
        // the next module; 0x80 is the leftmost module of a byte.
        const auto put = [row, &bit](std::uint32_t pattern, int width) {
            for (int i = width - 1; i >= 0; --i, ++bit)
                if ((pattern >> i) & 1)
                    row[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
        };
        const int cluster = r % 3;
        const int g = 30 * (r / 3);
        const int rowsPart = (rows - 1) / 3;
        // The row indicators carry the row count, the level and the column count, in a placement
        // that rotates with the cluster, plus 30 for each group of three rows. With 6 rows, level
        // 2 and 3 columns, row 0 gets left 1 and right 2, and row 4 gets left 38 and right 31.
        const int levelPart = 3 * errorLevel + (rows - 1) % 3;
        const int columnsPart = columns - 1;
        const int left = g + (cluster == 0 ? rowsPart : cluster == 1 ? levelPart : columnsPart);
        const int right = g + (cluster == 0 ? columnsPart : cluster == 1 ? rowsPart : levelPart);
        const std::uint32_t* patterns = kClusters[cluster];
        put(kStartPattern, 17);
        put(patterns[left], 17);
        for (int c = 0; c < columns; ++c)
            put(patterns[codewords[std::size_t(r * columns + c)]], 17);
        put(patterns[right], 17);
        put(kStopPattern, 18);
    }
}

// Picks the row's byte and then the bit counted from the left. Positions past the end of the
// bitmap read as light.
bool Pdf417Symbol::Dark(int row, int column) const {
    const std::size_t index = std::size_t(row * BytesPerRow() + column / 8);
    return index < bitmap.size() && (bitmap[index] & (0x80 >> (column % 8))) != 0;
}

}  // namespace wc
