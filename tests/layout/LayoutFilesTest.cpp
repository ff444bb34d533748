// The layout files take their colours from the theme: a colour written into a layout would
// not follow the brand. The scenery of an experience (a fire's flames and smoke, the black
// of a fade) has the world's own colours, whatever the brand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

TEST(LayoutFiles, WriteNoColourOfTheirOwn) {
    // Colour values (Color{0.2f, …}, Color(1, 0, 0)), named colours and "#RRGGBB" texts.
    const std::regex literal(R"(Color\s*[\{\(]\s*[0-9.]|Color::(White|Black|Clear)\(|"#[0-9A-Fa-f]{6})");
    const std::set<std::string> scenery = {"FireLayout.cpp", "WalkScenesLayout.cpp"};
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LV_SOURCE_DIR) / "src/layout")) {
        const auto ext = entry.path().extension();
        if ((ext != ".cpp" && ext != ".h") || scenery.count(entry.path().filename().string())) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            EXPECT_FALSE(std::regex_search(line, literal)) << entry.path().filename().string() << ":" << n << ": " << line;
    }
    EXPECT_GT(files, 10) << "the layout folder was found";
}
