// The demo content script names the packaged tag pictures with scripts/image-cache-name.py;
// the app looks for them under ImageDownloader::FileName. The two must agree on every input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/TempDir.h"
#include "store/ImageDownloader.h"

using namespace lv;

namespace {

// Runs the script once with `addresses` on its stdin, one per line; its lines come back.
std::vector<std::string> ScriptNames(const test::TempDir& tmp, const std::vector<std::string>& addresses) {
    const std::string out = (tmp / "names.txt").string();
    const std::string command =
        "python3 '" LV_SOURCE_DIR "/scripts/image-cache-name.py' > '" + out + "'";
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    for (const std::string& a : addresses) {
        std::fwrite(a.data(), 1, a.size(), pipe);
        std::fputc('\n', pipe);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::vector<std::string> lines;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(ImageCacheNameScript, AgreesWithTheCacheOnAddressesAndOddBytes) {
    const std::vector<std::string> addresses = {
        "https://firebasestorage.googleapis.com/v0/b/lumivale-content.appspot.com/o/Thumb%2Ftag-nature.jpg?alt=media",
        "https://firebasestorage.googleapis.com/v0/b/lumivale-content.appspot.com/o/Thumb%2Ficon-all.jpg?alt=media",
        "",
        "a",
        "http://example.com/Z\xC3\xBCrich \xE6\x97\xA5\xE6\x9C\xAC.png",  // two- and three-byte forms
        "http://example.com/\xF0\x9F\x98\x80.jpg",                          // a surrogate pair
        "bad \x80 lead, cut \xE6\x97, overlong \xC0\xAF, surrogate \xED\xA0\x80, high \xF4\x90\x80\x80 end",
    };
    test::TempDir tmp;
    const std::vector<std::string> names = ScriptNames(tmp, addresses);
    ASSERT_EQ(names.size(), addresses.size());
    for (size_t i = 0; i < addresses.size(); ++i) EXPECT_EQ(names[i], ImageDownloader::FileName(addresses[i])) << addresses[i];
}
