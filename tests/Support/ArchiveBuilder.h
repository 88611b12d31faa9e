#pragma once
// Builds archive files in memory for tests: header, entry data, then the
// directory. Tests corrupt the result by patching bytes.

#include <string>
#include <utility>
#include <vector>

class ArchiveBuilder {
public:
    explicit ArchiveBuilder(std::string signature = "TARN") : signature(std::move(signature)) {}

    ArchiveBuilder& Add(std::string name, std::string data = "")
    {
        entries.emplace_back(std::move(name), std::move(data));
        return *this;
    }

    // The archive bytes; directorySize defaults to 64 per entry.
    std::string Build(long directorySize = -1) const;

    // Where the directory starts in what Build returns.
    std::size_t DirectoryOffset() const;

private:
    std::string signature;
    std::vector<std::pair<std::string, std::string>> entries;
};
