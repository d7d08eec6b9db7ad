// Query rows to a text file (action 246), one line per row: a text that
// opens every line, the columns formatted by their entries (numbers with
// chosen decimals and separator, dates and times by patterns, texts cut and,
// in a fixed-width layout, padded) joined by a separator or standing at
// their widths, and a text that ends the line. The file is appended to or
// replaced, in UTF-16LE (a mark when new), UTF-8 or the ANSI code page.
#include <cstdio>

#include "comms/exchange/structure_definition.h"
#include "comms/exchange/structure_exchange.h"
#include "data/data_source.h"
#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "foundation/date_time_patterns.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "interpreter/action_call_reader.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

// One entry of the column list, read from item fields 1 to 5 (field 0 is not read). Field treats
// type 2 as a number, types 3, 4 and 5 as date, time and date-time, and any other type as text. A
// negative width means the text is neither cut nor padded.
struct ColumnFormat {
    int type = 0;
    int width = 0;
    bool keepsSeparator = false;
    int decimals = 0;
    Text pattern;
};

// Closes the file whenever Run returns after the open, a failed write included, so no early return
// needs its own fclose.
struct FileCloser {
    std::FILE* file = nullptr;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

// A fixed-width field is padded to its width and a number to its decimals,
// so beyond this a typo's width would take gigabytes for every field: such
// a format is refused before the query runs.
constexpr int kLargestField = 65535;

class TextExport {
public:
    explicit TextExport(ActionCallReader& action) : action_(action) {}
    void Run();

private:
    int Number(const Text& piece) { return TextToInt(action_.EvaluateArithmetic(piece)); }
    Text Decoded(const Text& piece) { return DecodeCharCodes(action_.EvaluateText(piece)); }
    Text Field(const ColumnFormat& format, Text text) const;
    // The width limit holds only in the fixed-width layout, where text is padded. The decimals
    // limit holds only for numbers. A width of 100000 with a separator passes, since there the
    // width only cuts.
    bool Holds(const ColumnFormat& format) const {
        return !(separator_.IsEmpty() && format.width > kLargestField) &&
               !(format.type == 2 && format.decimals > kLargestField);
    }
    bool Write(std::FILE* file, const Text& line) const;
    // The message id follows the encoding. The data source is closed here, and the file is closed
    // by the FileCloser once Run returns.
    void WriteFailed(DataSource& source, const Text& line) const {
        const char16_t* id = encoding_ == 1 ? u"1.877" : encoding_ == 3 ? u"1.1976" : u"1.878";
        action_.Fail(-508, u"Error writing to file!\r\n" + line, Text(id));
        source.Close();
    }

    ActionCallReader& action_;
    // 1 writes UTF-16LE, 3 writes UTF-8 and 2 writes the ANSI code page; Run maps every other
    // number to 2.
    int encoding_ = 2;
    // Empty means the fixed-width layout: fields are padded to their widths and nothing stands
    // between them.
    Text separator_;
    // Replaces the point in numbers whose format keeps the separator; when this is empty the point
    // stays.
    Text decimal_;
};

Text TextExport::Field(const ColumnFormat& format, Text text) const {
    bool fixed = separator_.IsEmpty();
    if (format.type == 2) {
        if (format.decimals >= 0) {
            // Decimals below zero leave the number's text as the query gave it. Otherwise the
            // number is reformatted with at most 15 digits, or fewer when the width is smaller.
            int digits = format.width > 0 ? std::min(format.width, 15) : 15;
            text = DoubleToText(TextToDouble(text), digits, format.decimals, true);
        }
        bool point = text.Find(u'.') >= 0;
        // Padding to one more than the width when the point will be removed leaves the field
        // exactly its width afterwards: width 6 and "12.50" pad to seven characters, then lose the
        // point.
        if (fixed && format.width >= 0) text = ZeroPadText(text, format.width + (!format.keepsSeparator && point ? 1 : 0));
        if (format.keepsSeparator) {
            if (!decimal_.IsEmpty()) text.Replace(u".", decimal_.view());
        } else {
            // Without the separator the decimals stay implied by their position.
            text.Remove(u'.');
        }
        // A number returns here, so it is never cut to its width the way text is.
        return text;
    }
    // A pattern changes only dates, times and date-times; for other types it is ignored.
    if (!format.pattern.IsEmpty()) {
        if (format.type == 3) text = FormatDate(text, format.pattern);
        else if (format.type == 4) text = FormatTime(text, format.pattern);
        else if (format.type == 5) text = FormatDateTime(text, format.pattern);
    }
    if (format.width >= 0) {
        text = text.Left(format.width);
        if (fixed) text = PadRightToWidth(text, format.width);
    }
    return text;
}

bool TextExport::Write(std::FILE* file, const Text& line) const {
    std::string bytes;
    if (encoding_ == 1) {
        bytes.reserve(line.size() * 2);
        // Each UTF-16 unit is written low byte first: 'A', 0x0041, gives 0x41 then 0x00.
        for (char16_t unit : line.view()) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    } else if (encoding_ == 3) {
        bytes = line.ToUtf8();
    } else {
        bytes = TextToAnsiBuffer(line, true);
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

void TextExport::Run() {
    std::vector<Text> raw = action_.Pieces(11);
    Text path = action_.EvaluateText(raw[0]);
    int encoding = Number(raw[1]);
    // Any value other than 1 or 3 selects the ANSI code page.
    encoding_ = encoding == 1 || encoding == 3 ? encoding : 2;
    Text query = action_.EvaluateText(raw[2]);
    Text profile = FramedName(raw[3], u"DBPRF(");
    Text opening = Decoded(raw[4]);
    Text ending = Decoded(raw[5]);
    separator_ = Decoded(raw[6]);
    decimal_ = Decoded(raw[7]);
    std::vector<ColumnFormat> formats;
    // The list is split item by item rather than evaluated whole. Fields 1 to 4 of each item are
    // evaluated as arithmetic and field 5 as text. The loop runs at least once, so even an empty
    // list yields one format. Format n applies to query column n, and columns beyond the list are
    // not written.
    std::u16string_view list = raw[8].view();
    for (;;) {
        std::size_t cut = list.find(kListItemSeparator);
        std::vector<Text> f = ItemFields(list.substr(0, cut), 6);
        formats.push_back({Number(f[1]), Number(f[2]), FlagOn(Number(f[3])), Number(f[4]), action_.EvaluateText(f[5])});
        if (cut == std::u16string_view::npos) break;
        list.remove_prefix(cut + 1);
    }
    bool replace = FlagOn(Number(raw[9]));
    Text project = FramedName(raw[10], u"PRJ(");
    // Every format is checked before the data source opens, so a refused format runs no query.
    for (std::size_t n = 0; n < formats.size(); ++n) {
        if (!Holds(formats[n])) {
            action_.Fail(-1, u"Column format " + IntToText(static_cast<int>(n) + 1) + u" is wider than " +
                                 IntToText(kLargestField) + u" characters!",
                         Text(u"1.868"));
            return;
        }
    }
    // No project takes the action's table prefix, the main project takes none, and any other
    // project name becomes a prefix ending in a point.
    Text prefix = project.IsEmpty() ? action_.TablePrefix()
                  : project == action_.Form().App().MainProjectName ? Text()
                                                                    : project + u".";

    DataSource source(action_.Form().App());
    if (!source.Open(prefix, profile, Text(), true)) {
        action_.Fail(source.errorCode, source.errorText, Text(u"1.868"));
        return;
    }
    if (!source.Execute(query)) {
        action_.Fail(source.errorCode, u"Error executing query!\r\n" + source.errorText + u"\r\n" + query, Text(u"1.874"));
        source.Close();
        return;
    }
    bool exists = FileExists(path) != 0;
    // Replacing deletes the old file first; otherwise the "a+b" open below appends to it.
    if (exists && replace) {
        if (!DeleteDeviceFile(path)) {
            action_.Fail(-513, u"Error deleting old file!\r\n" + LastErrorText(false), Text(u"1.1485"));
            source.Close();
            return;
        }
        exists = false;
    }
    FileCloser file{std::fopen(ToHostPath(path).c_str(), "a+b")};
    if (!file.file) {
        action_.Fail(-503, Text(u"Error opening file!"), Text(u"1.875"));
        source.Close();
        return;
    }
    // The mark is written only for UTF-16 and only into a new file, so appending never puts a
    // second mark inside the file. UTF-8 and ANSI files get no mark.
    if (encoding_ == 1 && !exists && std::fwrite("\xFF\xFE", 1, 2, file.file) != 2) {
        action_.Fail(-508, Text(u"Error writing unicode marker in file!"), Text(u"1.876"));
        source.Close();
        return;
    }
    int rows = source.RowCount();
    // The count is the query's row count, set before any line is written, so it stands even if
    // writing fails later.
    if (action_.Context() && action_.Context()->recordCount) *action_.Context()->recordCount = rows;
    Text line;
    for (bool more = source.MoveFirst(); more; more = source.MoveNext()) {
        line = opening;
        for (std::size_t n = 0; n < formats.size(); ++n) {
            // The separator goes only between columns, never before the first or after the last.
            if (n > 0 && !separator_.IsEmpty()) line += separator_;
            line += Field(formats[n], source.GetFieldText(static_cast<int>(n)));
        }
        line += ending;
        // The first failed write ends the export; lines already written stay in the file.
        if (!Write(file.file, line)) return WriteFailed(source, line);
    }
    // What the buffer still holds is written now; a failure names the last line.
    if (std::fflush(file.file) != 0) return WriteFailed(source, line);
    // The source closes only after the flush succeeds. The file closes when file leaves scope at
    // the return.
    source.Close();
    action_.Succeed();
}

}  // namespace

void ExportQueryToTextFile(ActionCallReader& action) { TextExport(action).Run(); }

}  // namespace wc
