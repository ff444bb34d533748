/*
 * Gives each test a uniquely named folder that lives as long as its TempDir object, and reads
 * permission bits for checks on it.
 */
#pragma once
// A fresh folder per test, removed afterwards; never the user's real folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lv::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lv-test-XXXXXX").string();
        // Replaces the X characters in the buffer itself, so pattern holds the real name
        // afterwards.
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have removed the owner's rights, which would block the removal. Errors go to
        // ec because a destructor must not throw.
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would remove the same folder twice.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

// Permission bits of a file or folder.
inline unsigned FileMode(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // The mask drops the file type bits.
    return st.st_mode & 0777;
}

}  // namespace lv::test
