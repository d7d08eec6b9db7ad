// A delimited or fixed-width text file into one table (action 245): every
// record of the file becomes one INSERT. Records are cut by optional start
// and end markers or by their fixed length; fields by a separator or by
// their widths; each field is converted by its column's type, and further
// columns take the value of an expression for every record.
//
// On a local database the rows run with their values bound to the
// statement's parameters, inside a savepoint that is released and begun
// again every 10,001 records, so a failure late in a large file never
// undoes the chunks before it; a remote database gets the statement text,
// where a value written without apostrophes must be a number.
#include <cstdint>
#include <limits>
#include <memory>

#include "comms/exchange/row_statement.h"
#include "comms/exchange/structure_definition.h"
#include "comms/exchange/structure_exchange.h"
#include "data/data_source.h"
#include "data/sql_text.h"
#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "foundation/text_file_reader.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// Begun only on a local database and committed by Renew, at the end and on a stopping failure. It
// is rolled back only when the file fails to open.
constexpr const char16_t* kSavepoint = u"W_INTERNAL_FileImportToTable";
// Passes are counted before each read. The first renewal therefore comes before the 10,001st
// record, and since the counter restarts at zero, each later renewal comes 10,001 passes after the
// one before.
constexpr int kRenewalPasses = 10000;

// Type 1 is text, type 2 is a number, and types 3 to 5 are parsed by ParseByType with the pattern.
// A quoting of 2 or 3 writes the value without apostrophes. width is the evaluated entry and
// splits fixed-width records.
struct FileColumn {
    Text name;
    int type = 0;
    int width = 0;
    int rawWidth = 0;          // the width as written, for the record length
    bool keepsSeparator = false;
    int impliedDecimals = 0;
    int quoting = 0;
    Text pattern;
};

// The expression is kept unevaluated and is evaluated afresh for each record, after the file's
// fields.
struct ExpressionColumn {
    Text name;
    Text expression;
    int quoting = 0;
};

// The entries of a column list up to its end or its first empty entry.
std::vector<std::vector<Text>> ColumnEntries(const Text& list, int fields) {
    std::vector<std::vector<Text>> entries;
    std::u16string_view rest = list.view();
    while (!rest.empty()) {
        std::size_t cut = rest.find(kListItemSeparator);
        std::u16string_view entry = rest.substr(0, cut);
        // An empty entry ends the list and the entries after it are dropped; an empty list gives
        // no entries.
        if (entry.empty()) break;
        entries.push_back(ItemFields(entry, fields));
        if (cut == std::u16string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return entries;
}

// Hands out one UTF-16 unit at a time: a byte mapped by AnsiByteToChar from an ANSI file, or a
// wide character from any other encoding.
class RecordReader {
public:
    explicit RecordReader(TextFileReader& file) : file_(file) {}

    bool Next(char16_t& unit) {
        if (file_.Encoding() != TextFileAnsi) return file_.ReadWideChar(unit);
        std::uint8_t byte = 0;
        if (!file_.ReadByteChar(byte)) return false;
        unit = AnsiByteToChar(byte);
        return true;
    }
    // Reads until the text read ends with the marker; false at the end.
    bool ReadThrough(const Text& marker, std::u16string& read) {
        std::u16string_view mark = marker.view();
        char16_t unit = 0;
        while (Next(unit)) {
            read += unit;
            // After each unit the marker is compared against the end of what has been read, so a
            // partial match that fails does not hide a later one. The marker stays in read for the
            // caller to remove.
            if (read.size() >= mark.size() && read.compare(read.size() - mark.size(), mark.size(), mark) == 0) {
                return true;
            }
        }
        return false;
    }
    bool AtEnd() const { return file_.IsEof(); }

private:
    TextFileReader& file_;
};

class TextImport {
public:
    explicit TextImport(ActionCallReader& action) : action_(action) {}
    void Run();

private:
    int Number(const Text& piece) { return TextToInt(action_.EvaluateArithmetic(piece)); }
    Text Decoded(const Text& piece) { return DecodeCharCodes(action_.EvaluateText(piece)); }
    // Called with 0 before the first record and again on each exit after that, so the context sees
    // how far the import got even when it fails.
    void SetCount() const {
        if (action_.Context() && action_.Context()->recordCount) *action_.Context()->recordCount = count_;
    }
    bool Renew();
    // The next record into record_; false when the import ends.
    bool ReadRecord(RecordReader& reader);
    Text Convert(const FileColumn& column, Text field) const;
    void Append(const Text& value, int quoting);
    bool Insert(Text& failure);

    ActionCallReader& action_;
    // An empty end_ means fixed-length records. A start_ marker, when set, skips everything up to
    // and including it before each record.
    Text start_, end_, separator_, decimal_;
    std::vector<FileColumn> files_;
    std::vector<ExpressionColumn> expressions_;
    bool trim_ = false;
    // Set only when there is no end marker, to the sum of the widths as written.
    int recordLength_ = 0;
    std::unique_ptr<DataSource> source_;
    bool local_ = true;
    Text head_;
    Text localHead_;
    std::u16string record_;
    // The values as statement text, each followed by a comma. The remote statement is built from
    // it, and every failure message shows it.
    Text values_;
    // The same values for a local database, bound in order to the statement's placeholders.
    std::vector<BoundValue> bound_;
    // The first value on a remote database that must be written bare but is not a number; Insert
    // then refuses the record without running it.
    Text refusal_;
    KeptStatementRef kept_;
    // Records read, including those whose failed insert was collected; a record that stops the
    // import is not counted.
    int count_ = 0;
};

bool TextImport::Renew() {
    // The savepoint is released and begun again. If the release fails, no new savepoint begins and
    // Run ends the import.
    if (!source_->CommitTransaction(Text(kSavepoint))) {
        action_.Fail(-106, u"Error commiting transaction!\r\n" + source_->errorText, Text(u"1.865"));
        return false;
    }
    if (!source_->BeginTransaction(Text(kSavepoint))) {
        action_.Fail(-105, u"Error beggining transaction!\r\n" + source_->errorText, Text(u"1.861"));
        return false;
    }
    return true;
}

bool TextImport::ReadRecord(RecordReader& reader) {
    record_.clear();
    if (!start_.IsEmpty()) {
        // No further start marker means the file holds no more records.
        if (!reader.ReadThrough(start_, record_)) return false;
        record_.clear();
    }
    if (!end_.IsEmpty()) {
        if (reader.ReadThrough(end_, record_)) {
            record_.resize(record_.size() - end_.size());
            return true;
        }
        // A last record with no end marker is kept if the reader is at the end and read something.
        // A file that ends right after a marker yields no empty record.
        return reader.AtEnd() && !record_.empty();
    }
    char16_t unit = 0;
    // A fixed-length record needs all its units: with a length of 10 and 25 characters left, two
    // records are read and the last 5 characters are dropped.
    for (int i = 0; i < recordLength_; ++i) {
        if (!reader.Next(unit)) return false;
        record_ += unit;
    }
    return true;
}

Text TextImport::Convert(const FileColumn& column, Text field) const {
    switch (column.type) {
        case 1:
            if (trim_) field.Trim();
            break;
        case 2:
            // An empty number becomes 0 rather than an empty value.
            if (field.IsEmpty()) return Text(u"0");
            if (column.keepsSeparator) {
                if (!decimal_.IsEmpty()) field.Replace(decimal_.view(), u".");
            } else if (column.impliedDecimals > 0) {
                // Implied decimals put a point that many units from the right: "12345" with 2
                // gives "123.45". "5" with 2 gives ".5", because the position is held at 0.
                int point = std::max(0, field.GetLength() - column.impliedDecimals);
                field.Insert(point, u".");
            }
            // Numbers return without being cut to the width.
            return field;
        case 3:
        case 4:
        case 5:
            field = ParseByType(column.type, field, column.pattern);
            break;
        default:
            // Any other type passes through unchanged and uncut.
            return field;
    }
    // A negative width leaves text and dates uncut.
    if (column.width >= 0) field = field.Left(column.width);
    return field;
}

void TextImport::Append(const Text& value, int quoting) {
    // A quoting of 2 or 3 writes the value bare; its apostrophes are still doubled in the text
    // form.
    bool unquoted = quoting == 2 || quoting == 3;
    bool number = IsSqlNumber(value);
    values_ += unquoted ? DoubleApostrophes(value) + u"," : u"'" + DoubleApostrophes(value) + u"',";
    // The second member is true only for a bare value that IsSqlNumber accepts.
    bound_.push_back(BoundValue{value, unquoted && number});
    // Only a remote database refuses a bare non-number, because there the value goes into the
    // statement text; locally it is bound.
    if (unquoted && !number && !local_ && refusal_.IsEmpty()) refusal_ = u"Value is not a number: " + value;
}

bool TextImport::Insert(Text& failure) {
    if (!refusal_.IsEmpty()) {
        failure = refusal_;
        return false;
    }
    bool ran;
    if (local_) {
        Text sql = localHead_;
        // One placeholder per value, with the last comma cut: three values give "Values(?,?,?)",
        // or "Values('N',?,?,?)" when the M_SYN column leads.
        for (std::size_t i = 0; i < bound_.size(); ++i) sql += u"?,";
        ran = source_->ExecuteBound(sql.Left(sql.GetLength() - 1) + u")", bound_, nullptr, &kept_);
    } else {
        ran = source_->Execute(head_ + values_.Left(values_.GetLength() - 1) + u")");
    }
    if (!ran) failure = source_->errorText;
    return ran;
}

void TextImport::Run() {
    std::vector<Text> raw = action_.Pieces(12);
    Text path = action_.EvaluateText(raw[0]);
    Text table = FramedName(raw[1], u"TBL(");
    start_ = Decoded(raw[2]);
    end_ = Decoded(raw[3]);
    separator_ = Decoded(raw[4]);
    decimal_ = Decoded(raw[5]);
    bool stopAtFailure = FlagOn(Number(raw[6]));
    trim_ = FlagOn(Number(raw[7]));
    for (const auto& f : ColumnEntries(raw[8], 7)) {
        // Fields: 0 is the column, 1 the type, and 2 the width, evaluated into width and read as
        // written into rawWidth. Then 3 is the separator flag, 4 the implied decimals, 5 the
        // quoting and 6 the pattern.
        files_.push_back({FramedName(f[0], u"COL("), Number(f[1]), Number(f[2]), TextToInt(f[2]),
                          FlagOn(Number(f[3])), Number(f[4]), TextToInt(f[5]), action_.EvaluateText(f[6])});
    }
    for (const auto& f : ColumnEntries(raw[9], 3)) expressions_.push_back({FramedName(f[0], u"COL("), f[1], TextToInt(f[2])});
    bool insertOrReplace = FlagOn(Number(raw[10]));
    bool deleteAfter = FlagOn(Number(raw[11]));

    // Records have a fixed length only when there is no end marker; a start marker alone still
    // leaves them fixed.
    if (end_.IsEmpty()) {
        // Added up in 64 bits: widths near 2^31 overflow no int.
        std::int64_t length = 0;
        for (const FileColumn& column : files_) length += column.rawWidth;
        // Records of no length would never reach the end of the file.
        if (length <= 0) {
            action_.Fail(-1, Text(u"The fixed field widths add up to 0 or less!"), Text(u"1.856"));
            return;
        }
        if (length > std::numeric_limits<int>::max()) {
            action_.Fail(-1, Text(u"The fixed field widths add up to more than 2147483647!"), Text(u"1.856"));
            return;
        }
        recordLength_ = static_cast<int>(length);
    }
    // The table and every column name are checked before anything opens; when several fail, the
    // last one checked is named.
    Text refusedName = IsUsableName(table) ? Text() : table;
    for (const FileColumn& column : files_) if (!IsUsableName(column.name)) refusedName = column.name;
    for (const ExpressionColumn& column : expressions_) if (!IsUsableName(column.name)) refusedName = column.name;
    if (!refusedName.IsEmpty()) {
        action_.Fail(-1, u"Invalid table or column name: " + refusedName, Text(u"1.856"));
        return;
    }
    source_ = std::make_unique<DataSource>(action_.Form().App());
    if (!source_->Open(action_.TablePrefix(), Text(), table, true)) {
        action_.Fail(source_->errorCode, source_->errorText, Text(u"1.856"));
        return;
    }
    local_ = source_->profile.local;
    // On a remote database each insert runs without a savepoint.
    if (local_ && !source_->BeginTransaction(Text(kSavepoint))) {
        action_.Fail(-105, u"Error beginning transaction!\r\n" + source_->errorText, Text(u"1.861"));
        source_->Close();
        return;
    }
    TextFileReader file(10000);
    if (!file.Open(path)) {
        // Rolled back here because nothing has been written yet.
        if (local_) source_->RollbackTransaction(Text(kSavepoint));
        action_.Fail(-503, Text(u"Error opening file!"), Text(u"1.862"));
        source_->Close();
        return;
    }

    bool quote = source_->profile.quoteIdentifiers;
    // M_SYN is filled with 'N' only on a local database whose profile type is not 3.
    bool syncColumn = local_ && source_->profile.profileType != 3;
    auto name = [&](const Text& column) { return quote ? u"\"" + column + u"\"," : column + u","; };
    // Insert Or Replace is used only on a local database; a remote one always gets a plain insert.
    Text names = local_ && insertOrReplace ? Text(u"Insert Or Replace Into ") : Text(u"Insert Into ");
    names += source_->profile.tablePrefix + (quote ? u"\"" + table + u"\"" : table);
    names += syncColumn ? u"(M_SYN," : u"(";
    // Columns with empty names are left out here. The loop below reads their fields but appends no
    // value, so names and values stay in step.
    for (const FileColumn& column : files_) if (!column.name.IsEmpty()) names += name(column.name);
    for (const ExpressionColumn& column : expressions_) if (!column.name.IsEmpty()) names += name(column.name);
    Text valuesStart = syncColumn ? Text(u"Values('N',") : Text(u"Values(");
    // The last comma is cut. Table T with columns A and B on a local profile of another type than
    // 3 gives "Insert Into " + prefix + "T(M_SYN,A,B) ", and localHead_ adds "Values('N',".
    head_ = names.Left(names.GetLength() - 1) + u") ";
    localHead_ = head_ + valuesStart;
    count_ = 0;
    SetCount();

    RecordReader reader(file);
    Text failures;
    int passes = 0;
    for (;;) {
        if (local_ && ++passes > kRenewalPasses) {
            passes = 0;
            // Renew has already reported the failure. Rows committed before it stay, and nothing
            // is rolled back.
            if (!Renew()) {
                file.Close();
                source_->Close();
                SetCount();
                return;
            }
        }
        if (!ReadRecord(reader)) break;
        values_ = valuesStart;
        bound_.clear();
        refusal_.Empty();
        // The fields are views into record_ and are valid only until the next ReadRecord.
        std::u16string_view rest = record_;
        bool restTaken = false;
        for (const FileColumn& column : files_) {
            std::u16string_view field;
            // Once the separator is no longer found, every later column gets an empty field, which
            // a number column turns into 0.
            if (restTaken) {
                field = {};
            } else if (!separator_.IsEmpty()) {
                // With more fields than columns, the rest of the record is ignored: "a,b,c" split
                // by "," into two columns gives "a" and "b".
                std::size_t cut = rest.find(separator_.view());
                field = rest.substr(0, cut);
                if (cut == std::u16string_view::npos) {
                    restTaken = true;
                } else {
                    rest.remove_prefix(cut + separator_.size());
                }
            } else {
                // A field takes its width or whatever remains, so a short record leaves later
                // fields shorter or empty. A negative width takes nothing.
                std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(std::max(column.width, 0)), rest.size());
                field = rest.substr(0, take);
                rest.remove_prefix(take);
            }
            if (!column.name.IsEmpty()) Append(Convert(column, Text(field)), column.quoting);
        }
        for (const ExpressionColumn& column : expressions_) {
            if (!column.name.IsEmpty()) Append(action_.EvaluateText(column.expression), column.quoting);
        }
        Text failure;
        if (!Insert(failure)) {
            // Built from the text form even on a local database, so the message shows the values.
            Text statement = head_ + values_.Left(values_.GetLength() - 1) + u")";
            Text message = u"Error inserting record into database!\r\n" + failure + u"\r\n" + statement;
            if (stopAtFailure) {
                file.Close();
                // Committed, not rolled back, so the records inserted before the failing one stay.
                if (local_) source_->CommitTransaction(Text(kSavepoint));
                source_->Close();
                SetCount();
                action_.Fail(-103, message, Text(u"1.863"));
                return;
            }
            failures += message + u"\r\n\r\n";
        }
        ++count_;
    }
    file.Close();
    SetCount();
    // The final commit comes before failures are reported, so every successful insert is kept.
    if (local_ && !source_->CommitTransaction(Text(kSavepoint))) {
        action_.Fail(-106, u"Error commiting transaction!\r\n" + source_->errorText, Text(u"1.865"));
        source_->Close();
        return;
    }
    source_->Close();
    // Any collected failure fails the action and leaves the source file in place.
    if (!failures.IsEmpty()) {
        action_.Fail(-103, failures, Text(u"1.866"));
        return;
    }
    if (deleteAfter && !DeleteDeviceFile(path)) {
        action_.Fail(-513, u"Error deleting source file!\r\n" + LastErrorText(false), Text(u"1.1486"));
        return;
    }
    action_.Succeed();
}

}  // namespace

void ImportTextFileToTable(ActionCallReader& action) { TextImport(action).Run(); }

}  // namespace wc
