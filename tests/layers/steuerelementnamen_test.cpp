// What a rule or service needs travels in the record or in an argument:
// outside the windows (ui/, the gui/ folders, shell/, app/) no source file names a
// control of a window. This test reads every core source file for the
// prefixes the windows give their controls.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool istFensterdatei(const fs::path& relativ) {
    const std::string erster = relativ.begin()->string();
    if (erster == "ui" || erster == "shell" || erster == "app")
        return true;
    for (const auto& teil : relativ)
        if (teil == "gui")
            return true;
    return false;
}

TEST(ControlNames, NoCoreFileNamesAControlOfAWindow) {
    const fs::path src = FUHRPARK_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(src / "data")) << src;
    const std::regex name(
        R"re("(DBCmbBox|DBEdit|DBGrid|DBMemo|DBCheckBox|SpeedBtn|TabSheet|PageCtrl)[A-Za-z0-9%])re");
    std::vector<std::string> fehler;
    int gelesen = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const fs::path relativ = fs::relative(e.path(), src);
        if (istFensterdatei(relativ))
            continue;
        ++gelesen;
        std::ifstream in(e.path());
        std::string zeile;
        for (int nr = 1; std::getline(in, zeile); ++nr)
            if (std::smatch m; std::regex_search(zeile, m, name))
                fehler.push_back(relativ.string() + ":" + std::to_string(nr) + ": " + m.str());
    }
    EXPECT_GT(gelesen, 50);
    for (const auto& f : fehler)
        ADD_FAILURE() << f;
}

} // namespace
