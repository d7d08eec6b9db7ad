// The runners that replay recorded blocks; the recording itself is the job's
// character source (printing/engine/template_reader.cpp).
#include "printing/labels/block_replay.h"

#include "data/result_table.h"

namespace wc {

namespace {

bool AtEnd(const ResultTable* table) { return table == nullptr || table->end || table->rowCount <= 0; }

// Replays a recorded block to its end. An empty block gives the generator
// nothing to read, so it is not started (page starts replay their header and
// loop headers at every page, and most are empty).
void RunRecordedBlock(const Text& recorded, const GeneratorStep& step) {
    if (!recorded.IsEmpty()) RunBlockToEnd(step);
}

}  // namespace

void RunBlockToEnd(const GeneratorStep& step) {
    TemplateCommand command;
    RunBlockToEnd(step, command);
}

void RunBlockToEnd(const GeneratorStep& step, TemplateCommand& command) {
    while (step(command) != 0) {
    }
}

int ReplayLoop(PrintJob& job, int slot, float rowHeight, float& pageOrigin, const GeneratorStep& step) {
    ResultTable* rows = job.RecordSet(slot);
    job.loopLine[slot] = 0;
    // One set of buffers serves every row.
    TemplateCommand command;
    while (!AtEnd(rows)) {
        RunBlockToEnd(step, command);
        pageOrigin += rowHeight;
        job.loopLine[slot] = 0;
        ResultTable::MoveNext(rows);
    }
    pageOrigin -= rowHeight;
    job.loopLine[slot] = -1;
    return 1;
}

int ReplayPageFooter(PrintJob& job, float& pageOrigin, const GeneratorStep& step) {
    if (job.footerTop == 0) return 1;
    pageOrigin = 0;
    job.footerLine = 0;
    RunRecordedBlock(job.footerText, step);
    job.footerLine = -1;
    return 1;
}

int ReplayLoopHeader(PrintJob& job, int slot, const GeneratorStep& step) {
    job.blockLine[slot] = 0;
    RunRecordedBlock(job.blockText[slot], step);
    job.blockLine[slot] = -1;
    return 1;
}

int ReplayPageStart(PrintJob& job, const GeneratorStep& step) {
    job.headerLine = 0;
    RunRecordedBlock(job.headerText, step);
    job.headerLine = -1;
    for (int slot = job.loopLine.First(); slot >= 0; slot = job.loopLine.Next(slot + 1)) {
        if (ReplayLoopHeader(job, slot, step) == 0) return 0;
    }
    return 1;
}

}  // namespace wc
