// A running project whose program folder holds the recording vendor
// library under the names the drivers load, and the print of a small
// template on one printer type. The fake library writes one line per call
// into vendor-calls.txt of the program folder and answers from
// vendor-answers.txt there (tests/printing/fakelib).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/project_fixture.h"
#include "platform/shared_library.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"

namespace wc::test {

class VendorPrinterTest : public ProjectTestOn<ApplicationState> {
protected:
    void SetUp() override {
        ProjectTestOn::SetUp();
        state_.LoadDefaultPrintTexts();
        Run(*state_.DataConnection, u"Create Table Customers(Id Integer, Name Text)");
        for (int i = 1; i <= 3; ++i) {
            Run(*state_.DataConnection,
                u"Insert Into Customers Values(" + IntText(i) + u", 'Customer" + IntText(i) + u"')");
        }
        std::filesystem::create_directories(Host(u"\\forms"));
    }

    // Puts the fake in the program folder as the library of that device name.
    void InstallFake(const char* deviceName, bool partial = false) {
        std::filesystem::copy_file(partial ? FAKE_VENDOR_PARTIAL : FAKE_VENDOR_PRINTER,
                                   Host(u"\\") / HostLibraryName(Text::FromUtf8(deviceName)),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Answers(const std::string& lines) {
        std::ofstream file(Host(u"\\vendor-answers.txt"));
        file << lines;
    }
    // The calls recorded since the last look.
    std::vector<std::string> Calls() {
        std::vector<std::string> lines;
        std::ifstream file(Host(u"\\vendor-calls.txt"));
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        file.close();
        std::filesystem::remove(Host(u"\\vendor-calls.txt"));
        return lines;
    }
    void WriteTemplate(const std::string& body, const Text& name = u"\\forms\\t.txt") {
        std::ofstream file(Host(name), std::ios::binary);
        file << body;
    }
    int Print(const std::string& body, int printerType) {
        WriteTemplate(body);
        job_ = std::make_unique<PrintJob>();
        job_->appState = &state_;
        job_->drivers = &drivers_;
        job_->printerTypeCode = printerType;
        return job_->Print(u"\\forms\\t.txt", u"E", u"T", u"S", u"17", nullptr, 0, 0, u"Doc", u"",
                           ui::WindowHandle::None);
    }
    std::string Errors() const { return job_ ? job_->errorText.ToUtf8() : std::string(); }

    StandardPrintDrivers drivers_;
    std::unique_ptr<PrintJob> job_;
};

}  // namespace wc::test
