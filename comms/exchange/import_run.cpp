// The shared steps of a structure import's run.
#include "comms/exchange/import_run.h"

#include "comms/exchange/import_source.h"
#include "comms/exchange/structure_definition.h"
#include "foundation/numbers.h"

namespace wc {

// Records the failure on the action and then ends like any failed run, so callers can write
// `return Fail(...)`.
bool ImportRun::Fail(int code, const Text& message, const char16_t* id) {
    action_.Fail(code, message, Text(id));
    return EndFailed();
}

// The savepoint is committed, not rolled back, so rows inserted before the failure stay in the
// table. savepointOpen_ is only set after source_ exists, so the dereference is covered.
bool ImportRun::EndFailed() {
    if (savepointOpen_) source_->CommitTransaction(Text(savepoint_));
    if (source_) source_->Close();
    return false;
}

// For kind 1, a missing file (-503) is told apart from one that opened but could not be read
// (-507). Every other kind evaluates the piece again as text.
bool ImportRun::LoadSource(int kind, const Text& source, Text& text) {
    if (kind != 1) {
        text = action_.EvaluateText(source);
        return true;
    }
    bool unreadable = false;
    std::optional<Text> read = ReadImportSource(source, &unreadable);
    if (!read) {
        if (unreadable) action_.Fail(-507, Text(u"Error reading source file!\r\n"), Text(ids_.unreadableFile));
        else action_.Fail(-503, Text(u"Error opening source file or file not found!\r\n"), Text(ids_.missingFile));
        return false;
    }
    text = std::move(*read);
    return true;
}

// An unusable name fails before anything is opened, leaving source_ unset. A savepoint is begun
// only when asked and only on a local data source. If beginning it fails, the source is closed
// here, because the caller returns without EndFailed.
bool ImportRun::OpenTarget(const Text& table, bool savepointWhenLocal) {
    if (!IsUsableName(table)) {
        action_.Fail(-1, u"Invalid table name: " + table, Text(ids_.openSource));
        return false;
    }
    source_ = std::make_unique<DataSource>(form_.App());
    if (!source_->Open(action_.TablePrefix(), Text(), table, true)) {
        action_.Fail(source_->errorCode, source_->errorText, Text(ids_.openSource));
        return false;
    }
    if (savepointWhenLocal && source_->profile.local) {
        if (!source_->BeginTransaction(Text(savepoint_))) {
            action_.Fail(-105, u"Error beggining transaction!\r\n" + source_->errorText, Text(ids_.beginSavepoint));
            source_->Close();
            return false;
        }
        savepointOpen_ = true;
    }
    return true;
}

void ImportRun::MakeRowStatement(RowSettings settings) {
    row_ = std::make_unique<RowStatement>(*source_, std::move(settings), Text(ids_.stopAtFailure),
                                          Text(ids_.insertLog));
}

// row_ is dereferenced here, so MakeRowStatement must have run first. If the commit fails, the
// source is closed and -106 is reported instead of the insert log.
bool ImportRun::EndRun() {
    if (savepointOpen_ && !source_->CommitTransaction(Text(savepoint_))) {
        Text message = u"Error commiting transaction!\r\n" + source_->errorText;
        if (ids_.releaseNamesStatement) message += u"\r\n" + row_->LastStatement();
        action_.Fail(-106, message, Text(ids_.releaseSavepoint));
        source_->Close();
        return false;
    }
    source_->Close();
    return row_->EndRun(action_);
}

}  // namespace wc
