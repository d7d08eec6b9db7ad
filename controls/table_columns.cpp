// The shown text of a Table cell, the totals of a fill and the paging of its
// statement.
#include "controls/table_columns.h"

#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"

namespace wc {

namespace {

// The precision and decimals every totals cell is written with in TotalsCellText, whatever the
// column's own decimals are.
constexpr int kTotalsDigits = 12;
constexpr int kTotalsDecimals = 9;

// Types 3, 4 and 8 are the date, time and date-time columns, the only ones whose masks are read.
bool IsDateLike(int type) { return type == 3 || type == 4 || type == 8; }

// Callers pass only date-like types, so any type other than 3 or 4 is taken as a date-time.
Text ReadThroughMask(int type, const Text& text, const Text& mask) {
    if (type == 3) return ParseDate(text, mask);
    if (type == 4) return ParseTime(text, mask);
    return ParseDateTime(text, mask);
}

Text WriteThroughMask(int type, const Text& value, const Text& mask) {
    if (type == 3) return FormatDate(value, mask);
    if (type == 4) return FormatTime(value, mask);
    return FormatDateTime(value, mask);
}

// Only ASCII letters, digits and the underscore join a word; any other character, including a
// non-ASCII letter, counts as a boundary.
bool IsWordUnit(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// True when the word stands outside quoted literals as a word of its own.
bool HasKeyword(const Text& sql, std::u16string_view word) {
    // The statement is upper-cased so that the match ignores case; the word passed in must
    // therefore already be upper case.
    Text upper = sql.Upper();
    std::u16string_view text = upper.view();
    char16_t quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // Inside a literal only its own closing quote matters: a double quote inside single quotes
        // is skipped. A doubled quote closes the literal and opens it again at once, so the scan
        // stays in step.
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        // The word must have a boundary on both sides: "LIMIT 5" matches, while "MY_LIMIT" or
        // "OFFSETS" does not.
        if (text.substr(i, word.size()) == word && (i == 0 || !IsWordUnit(text[i - 1])) &&
            (i + word.size() == text.size() || !IsWordUnit(text[i + word.size()]))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Only 9 is remapped; every other stored type passes through unchanged.
int TableInputType(int typeColumn) { return typeColumn == 9 ? 2 : typeColumn; }

Text GroupNumberText(const TableColumn& column, Text text) {
    double value = TextToDouble(text);
    // Mode 3 drops the first character of a negative number, which is its minus sign.
    if (column.signMode == 2 && value > 0) text = u"+" + text;
    if (column.signMode == 3 && value < 0) text = text.Mid(1);
    // Without a thousands separator, only the point is swapped for the decimal separator.
    if (column.thousandsSeparator.IsEmpty()) {
        text.Replace(u".", column.decimalSeparator.view());
        return text;
    }
    // The sign is set aside so that it is not counted among the digits being grouped.
    Text sign;
    if (!text.IsEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        sign = text.Left(1);
        text = text.Mid(1);
    }
    int point = text.Find(u'.');
    Text integerPart = point < 0 ? text : text.Left(point);
    Text grouped;
    int length = integerPart.GetLength();
    // A separator goes before each digit with a multiple of three digits after it. For the digits
    // 1234567 and the separator "'", that is before indexes 1 and 4, giving "1'234'567". With
    // decimal separator ",", "-1234567.50" comes out as "-1'234'567,50".
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0) grouped += column.thousandsSeparator;
        grouped += integerPart[i];
    }
    Text result = sign + grouped;
    if (point >= 0) result += column.decimalSeparator + text.Mid(point + 1);
    return result;
}

Text FormatCellText(const TableColumn& column, const Text& stored, TableRowKind kind) {
    // Separator rows, and totals cells of a column with no calculation or with a caption, show the
    // stored text as it is.
    if (kind == TableRowKind::Separator) return stored;
    if (kind == TableRowKind::Totals && (column.calculation < 2 || column.calculation == 7)) return stored;
    Text text = stored;
    int type = column.inputType;
    if (type == 1) {
        // A maximum length of -1 leaves the text uncut.
        if (column.maximumLength >= 0) text = text.Left(column.maximumLength);
    } else if (type == 2) {
        // Decimals of -1 keep the stored digits. Otherwise the number is rewritten with that many
        // decimals, and removeZeros is handed over negated.
        if (column.decimals >= 0) text = DoubleToText(TextToDouble(text), 12, column.decimals, !column.removeZeros);
        text = GroupNumberText(column, text);
    } else if (IsDateLike(type)) {
        // With no value mask, the stored text is shown raw. With a value mask but no display mask,
        // the value read through the mask is shown.
        if (!column.valueMask.IsEmpty()) {
            text = ReadThroughMask(type, text, column.valueMask);
            if (!column.displayMask.IsEmpty()) text = WriteThroughMask(type, text, column.displayMask);
        }
    }
    // Every kind that reaches this point gets the suffix, totals included.
    if (!column.suffix.IsEmpty()) text += column.suffix;
    return text;
}

Text StoredCellValue(const TableColumn& column, const Text& shown) {
    if (!IsDateLike(column.inputType) || column.valueMask.IsEmpty()) return shown;
    return ReadThroughMask(column.inputType, shown, column.valueMask);
}

Text ValueMaskText(const TableColumn& column, const Text& stored) {
    if (!IsDateLike(column.inputType) || column.valueMask.IsEmpty()) return stored;
    return WriteThroughMask(column.inputType, stored, column.valueMask);
}

void AddToAggregate(TableColumn& column, std::u16string_view cell, bool first) {
    // Only minimum, maximum and the sums read the cell's number.
    if (column.calculation < 2 || column.calculation > 7 || column.calculation == 4) return;
    double value = TextToDouble(Text(cell));
    switch (column.calculation) {
        // The first row seeds the minimum or maximum. For the sums `first` is not read, so they
        // add to whatever the aggregate already holds.
        case 5: column.aggregate = first || value < column.aggregate ? value : column.aggregate; break;
        case 6: column.aggregate = first || value > column.aggregate ? value : column.aggregate; break;
        case 2: case 3: case 4: case 7: column.aggregate += value; break;
        default: break;
    }
}

Text TotalsCellText(const TableColumn& column, int rows) {
    // A column without a calculation has an empty totals cell.
    if (column.calculation < 2) return Text();
    if (column.calculation == 7) return column.totalsCaption;
    double value = column.aggregate;
    // The average divides the sum by the row count only when there are rows: a sum of 10 over 4
    // rows gives 2.5, and no rows leaves the plain sum.
    if (column.calculation == 3 && rows > 0) value /= rows;
    // The count shows the row count, not the aggregate.
    if (column.calculation == 4) value = rows;
    return DoubleToText(value, kTotalsDigits, kTotalsDecimals, false);
}

Text WithoutOwnEnd(const Text& sql) {
    Text statement = sql;
    statement.TrimRight();
    // Repeated ends and the blanks between them all go: "SELECT 1 ; ; " becomes "SELECT 1".
    while (statement.EndsWith(u";")) {
        statement = statement.Left(statement.GetLength() - 1);
        statement.TrimRight();
    }
    return statement;
}

Text PagedStatement(const Text& sql, int pageSize, int offset, bool& paged) {
    // The first six characters are compared without case, and a match leaves the statement wholly
    // untouched.
    paged = !sql.Left(6).EqualsNoCase(u"pragma");
    if (!paged) return sql;
    Text whole = sql;
    whole.TrimRight();
    Text statement = WithoutOwnEnd(whole);
    // The whole text is already trimmed, so any change in length means that at least one ";" was
    // removed.
    bool ownEnd = statement.GetLength() != whole.GetLength();
    Text page = u" LIMIT " + IntToText(pageSize) + u" OFFSET " + IntToText(offset);
    // With pageSize 50 and offset 100, "SELECT a FROM t LIMIT 10" becomes "SELECT * FROM (SELECT a
    // FROM t LIMIT 10) LIMIT 50 OFFSET 100". The outer clause then pages the inner result instead
    // of clashing with the inner LIMIT.
    if (ownEnd || HasKeyword(statement, u"LIMIT") || HasKeyword(statement, u"OFFSET")) {
        return u"SELECT * FROM (" + statement + u")" + page;
    }
    // A plain statement just gets the clause appended, for example "SELECT a FROM t LIMIT 50
    // OFFSET 100".
    return statement + page;
}

}  // namespace wc
