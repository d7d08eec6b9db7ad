// The binding of the Nordic ID device library (NordicIDDLL.dll), shared by
// the Nordic ID barcode scanner and the Nordic ID RFID reader: one binding
// opens one named interface of the library ("Scanner", "Keyboard", or the
// one a project names) and offers its typed settings by name, commands,
// settings profiles and RFID tag functions. Every operation answers 0 for
// success or the library's code unchanged, and 1 without calling anything
// while the library is not loaded.
//
// Load answers 1 when the library cannot be loaded and 2 to 21 for the
// first entry point it lacks, else what the library's initialise call
// answers; on every failure the library is released again. A binding that
// goes while loaded is unloaded.
#pragma once

#include <cstdint>
#include <vector>

#include "devices/nordic_id_contract.h"
#include "platform/shared_library.h"
#include "platform/text.h"

namespace wc {

// The value types of the typed settings.
enum NordicIdValueType : int {
    kNordicIdBinary = 1,   // and every code not listed
    kNordicIdString = 2,
    kNordicIdDword = 3,
    kNordicIdInt = 4,
    kNordicIdBool = 5,
};

class NordicIdApi {
public:
    NordicIdApi() = default;
    ~NordicIdApi();
    NordicIdApi(const NordicIdApi&) = delete;
    NordicIdApi& operator=(const NordicIdApi&) = delete;

    int Load(const Text& library, const Text& interfaceName);
    int Unload();
    bool Loaded() const { return library_ != nullptr; }

    // Binary values travel as the low 8 bits of each character; numbers as
    // decimal texts (read as atoi reads them); strings as they are.
    int SetValue(const Text& name, int type, const Text& value);
    // The value as text: a string of at most 129 characters, a number in
    // signed decimal, binary bytes up to their first zero; "" on failure.
    int GetValue(const Text& name, int type, Text& value);
    int Execute(const Text& command);
    int SaveProfile(const Text& profile);
    int LoadProfile(const Text& profile);

    int SelectTagType(const Text& tagType);
    // The library's lists (tag ids separated by "\r"), each when asked for.
    int GetTagIdList(Text* first, Text* second, int& count);
    // An empty tag text goes to the library as null.
    int SelectTag(int number, const Text& tag);
    // The tag's bytes, one character each (zero bytes kept).
    int ReadTag(int first, int second, int third, Text* data);
    int WriteTag(int first, int second, const Text& data);

private:
    template <class Function>
    Function Entry(std::size_t index) const {
        return reinterpret_cast<Function>(entries_[index]);
    }

    LibraryHandle library_ = nullptr;
    std::vector<void*> entries_;
    NordicIdHandle handle_ = 0;
};

}  // namespace wc
