// The device registry: keys under four roots, each holding named values of a
// type number and bytes of data. Linux has no registry, so the host store
// keeps it in one file of the device root, "wclient-registry.txt", read at
// each call and replaced whole in one step at each change (a value written
// is never half-stored). Key names are compared without regard to case. A
// damaged line of the file is left out (and logged), never fatal.
//
// Results are the device's: 0 success, 2 (kRegistryNotFound) a missing key or
// value, other numbers errno values of the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/text.h"

namespace wc {

inline constexpr int kRegistryNotFound = 2;

class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    // Whether the key exists (a root with an empty path always does).
    virtual int OpenKey(std::uint32_t root, const Text& path) = 0;
    // Creates the key under its parent, which must exist; an existing key
    // is left as it is.
    virtual int CreateKey(std::uint32_t root, const Text& path) = 0;
    virtual int QueryValue(std::uint32_t root, const Text& path, const Text& name, std::uint32_t& type,
                           std::vector<std::uint8_t>& data) = 0;
    virtual int SetValue(std::uint32_t root, const Text& path, const Text& name, std::uint32_t type,
                         const std::vector<std::uint8_t>& data) = 0;
};

class FileRegistryStore final : public RegistryStore {
public:
    // The store in `file`; by default wclient-registry.txt of the device root
    // (looked for at each call).
    explicit FileRegistryStore(std::filesystem::path file = {});
    int OpenKey(std::uint32_t root, const Text& path) override;
    int CreateKey(std::uint32_t root, const Text& path) override;
    int QueryValue(std::uint32_t root, const Text& path, const Text& name, std::uint32_t& type,
                   std::vector<std::uint8_t>& data) override;
    int SetValue(std::uint32_t root, const Text& path, const Text& name, std::uint32_t type,
                 const std::vector<std::uint8_t>& data) override;

private:
    std::filesystem::path File() const;
    std::filesystem::path file_;
};

// The store in force: the file store unless a test installed another.
RegistryStore& GetRegistryStore();
void SetRegistryStore(RegistryStore* store);

}  // namespace wc
