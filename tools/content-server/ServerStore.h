#pragma once
// The folder a content server serves, laid out like a headset's store (so a filled
// headset's data folder can be copied in):
//   <root>/content/<video|audio|guide>/<Id>/data.txt, thumb.txt, version
//   <root>/database.json   the catalogue it mirrors (optional)
// An item counts when its three files exist and "version" holds a signed 64-bit number.
// Every path handed out stays inside the root: names are checked and links that lead
// out of it are refused.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contentserver/records/ContentId.h"
#include "contentserver/records/ContentLocalMeta.h"

namespace lv::cs {

struct StoredItem {
    ContentId Key;
    ContentLocalMeta Meta;       // Size: bytes of data.txt + thumb.txt
    std::filesystem::path Dir;
};

class ServerStore {
public:
    explicit ServerStore(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }
    std::filesystem::path ContentDir() const { return _root / "content"; }
    std::filesystem::path DatabaseFile() const { return _root / "database.json"; }

    // Every complete item, videos then music tracks then guides, each kind by Id.
    std::vector<StoredItem> Scan() const;
    // The package document of what Scan finds.
    std::string PackageJson() const;

    // The file behind /content/<kind>/<id>/<data|thumb>; none for any other name, a missing
    // file, or one whose real path leaves the root.
    std::optional<std::filesystem::path> ContentFile(std::string_view kind, std::string_view id,
                                                     std::string_view file) const;
    // The same file opened for reading (the caller closes it): one step that refuses, in
    // the kernel, any path or link that leads out of the root. -1 when it cannot be had.
    int OpenContentFile(std::string_view kind, std::string_view id, std::string_view file) const;
    // The database document's path when it exists inside the root.
    std::optional<std::filesystem::path> Database() const;
    int OpenDatabase() const;

    static const char* KindWord(FbDatabase::ContentType kind);
    static std::optional<FbDatabase::ContentType> KindOf(std::string_view word);
    static std::optional<int64_t> ParseVersion(std::string_view text);

    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

private:
    std::optional<std::filesystem::path> Inside(const std::filesystem::path& p) const;
    // `relative` opened for reading beneath the root; -1 when missing, not a plain file,
    // or outside.
    int OpenBeneath(const std::filesystem::path& relative) const;
    std::filesystem::path _root;
    int _rootFd = -1;  // the root folder, for opening beneath it
};

}  // namespace lv::cs
