// The system and file actions run on the data tests' project with a
// temporary device root: a call by number with its pieces, what it stored,
// and the files it left, read and written as bytes.
#pragma once

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "actions/action_families.h"
#include "database_action_fixture.h"
#include "interpreter/actions.h"

namespace wc::test {

class SystemActionTest : public DatabaseActionTest {
protected:
    void SetUp() override {
        DatabaseActionTest::SetUp();
        RegisterActionFamilies();
    }

    // Runs action `number` with the pieces joined by U+0002.
    int Do(int number, std::initializer_list<Text> pieces) {
        ActionCall call = Call(pieces, number);
        ProjectForm form(state_, formPrefix_);
        form.ending = pageEnding_;
        RecordingReader reader(form, call, record_);
        return RoutineOf(number)(reader);
    }
    // The same with the whole parameter text as given.
    int DoWhole(int number, const Text& parameters) {
        ActionCall call{number, parameters, &context_};
        context_.error = &error_;
        ProjectForm form(state_, formPrefix_);
        RecordingReader reader(form, call, record_);
        return RoutineOf(number)(reader);
    }

    std::string Bytes(const Text& devicePath) const {
        std::ifstream in(Host(devicePath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const Text& devicePath, const std::string& bytes) const {
        std::filesystem::create_directories(Host(devicePath).parent_path());
        std::ofstream(Host(devicePath), std::ios::binary) << bytes;
    }
    Text StoredText(const Text& reference) { return stored_[reference].value; }
    void ClearError() { error_ = ActionError(); }
};

}  // namespace wc::test
