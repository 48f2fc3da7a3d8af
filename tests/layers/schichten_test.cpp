// The folders of src/ form layers: fb -> base -> data -> common -> the
// subsystems -> assembly (attaching every subsystem's rules) -> ui -> the gui/
// subfolders -> shell (the main window) -> app and cli. An include never
// points upward, and folders of one layer never include each other in a
// circle. This test reads the include lines of every source file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kSubsysteme = {"vehicles", "duedates", "drivers",  "disposition",
                                           "costs",    "search",   "import",   "reports",
                                           "settings", "help",     "reminders"};

// Rank of a folder ("data", "costs", "costs/gui", ...); -1 when unknown.
int rang(const std::string& ordner) {
    static const std::map<std::string, int> feste = {{"fb", 0},     {"base", 1},     {"data", 2},
                                                     {"common", 3}, {"assembly", 5}, {"ui", 6},
                                                     {"shell", 8},  {"app", 9},      {"cli", 9}};
    if (auto it = feste.find(ordner); it != feste.end())
        return it->second;
    const auto schraeg = ordner.find('/');
    const std::string oben = ordner.substr(0, schraeg);
    if (!kSubsysteme.count(oben))
        return -1;
    if (schraeg == std::string::npos)
        return 4;
    return ordner.substr(schraeg + 1) == "gui" ? 7 : -1;
}

bool istGui(const std::string& ordner) {
    return rang(ordner) >= rang("ui") && ordner != "cli";
}

// Reads every line of the source files below src whose file annehmen(path
// relative to src, folder) accepts, and hands it to zeileLesen(path, folder,
// line number, line).
template <typename Annehmen, typename ZeileLesen>
void zeilenLesen(const fs::path& src, Annehmen&& annehmen, ZeileLesen&& zeileLesen) {
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string rel = fs::relative(e.path(), src).generic_string();
        const std::string ordner = rel.substr(0, rel.rfind('/'));
        if (!annehmen(rel, ordner))
            continue;
        std::ifstream in(e.path());
        std::string zeile;
        int nr = 0;
        while (std::getline(in, zeile))
            zeileLesen(rel, ordner, ++nr, zeile);
    }
}

struct Einbindung {
    std::string datei;
    int zeile;
    std::string ziel;
};

// Folder -> folders it includes, with one example line each.
std::map<std::string, std::map<std::string, Einbindung>>
einbindungenLesen(const fs::path& src, std::vector<std::string>& fehler) {
    std::map<std::string, std::map<std::string, Einbindung>> graph;
    const std::regex eigene(R"(^\s*#\s*include\s+"([^"]+)/[^/"]+")");
    const std::regex widgets(
        R"(^\s*#\s*include\s+<(QtWidgets/|QtCharts/|QtPrintSupport/)?Q(Widget|Dialog|MainWindow|Application|Chart|PrintDialog|PrintPreview)[A-Za-z]*>)");
    zeilenLesen(
        src,
        [&](const std::string& rel, const std::string& ordner) {
            if (rang(ordner) >= 0)
                return true;
            fehler.push_back(rel + ": folder outside the layers");
            return false;
        },
        [&](const std::string& rel, const std::string& ordner, int nr, const std::string& zeile) {
            std::smatch m;
            if (std::regex_search(zeile, m, eigene)) {
                const std::string ziel = m[1];
                if (ziel != ordner)
                    graph[ordner].try_emplace(ziel, Einbindung{rel, nr, ziel});
            } else if (!istGui(ordner) && std::regex_search(zeile, widgets)) {
                fehler.push_back(rel + ":" + std::to_string(nr) +
                                 ": a window class in a core folder: " + zeile);
            }
        });
    return graph;
}

TEST(Layers, IncludesPointDownwardAndFoldersFormNoCircle) {
    const fs::path src = FUHRPARK_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(src / "data")) << src;
    std::vector<std::string> fehler;
    const auto graph = einbindungenLesen(src, fehler);
    for (const auto& [von, ziele] : graph)
        for (const auto& [nach, bsp] : ziele) {
            const int a = rang(von), b = rang(nach);
            const std::string wo = bsp.datei + ":" + std::to_string(bsp.zeile) + ": ";
            if (b < 0)
                fehler.push_back(wo + "includes an unknown folder " + nach);
            else if (b > a)
                fehler.push_back(wo + von + " includes the higher layer " + nach);
            else if (von == "cli" && istGui(nach))
                fehler.push_back(wo + "the command line includes a window folder " + nach);
        }
    // Circles between folders of one layer (subsystems, gui folders).
    std::map<std::string, int> farbe; // 0 new, 1 on the path, 2 done
    std::vector<std::string> pfad;
    std::function<void(const std::string&)> besuchen = [&](const std::string& k) {
        farbe[k] = 1;
        pfad.push_back(k);
        if (auto it = graph.find(k); it != graph.end())
            for (const auto& [nach, bsp] : it->second) {
                if (farbe[nach] == 1) {
                    std::string kreis;
                    for (auto p = std::find(pfad.begin(), pfad.end(), nach); p != pfad.end(); ++p)
                        kreis += *p + " -> ";
                    fehler.push_back("circle: " + kreis + nach + " (" + bsp.datei + ":" +
                                     std::to_string(bsp.zeile) + ")");
                } else if (farbe[nach] == 0) {
                    besuchen(nach);
                }
            }
        pfad.pop_back();
        farbe[k] = 2;
    };
    for (const auto& [k, _] : graph)
        if (farbe[k] == 0)
            besuchen(k);
    std::string alle;
    for (const auto& f : fehler)
        alle += f + "\n";
    EXPECT_TRUE(fehler.empty()) << alle;
}

// Windows run no statements of their own: they call the core, which keeps
// the statement texts. A string literal that begins with a statement's
// keyword and goes on (SELECT ..., DELETE FROM ..., R"(UPDATE ...) marks
// one; a log text such as "delete:" does not.
TEST(Layers, WindowFoldersHoldNoStatementText) {
    const fs::path src = FUHRPARK_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(src / "ui")) << src;
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    const std::regex anweisung(
        R"re(^\(?\s*(select|insert|update|delete|execute|merge|with\s+recursive)\s+\S)re",
        std::regex::icase);
    std::vector<std::string> fehler;
    zeilenLesen(
        src,
        // The program's entry and its screenshot tour stay outside: no window.
        [](const std::string&, const std::string& ordner) {
            return istGui(ordner) && ordner != "app";
        },
        [&](const std::string& rel, const std::string&, int nr, const std::string& zeile) {
            const auto kommentar = zeile.find("//");
            for (auto it = std::sregex_iterator(zeile.begin(), zeile.end(), literal);
                 it != std::sregex_iterator(); ++it) {
                if (kommentar != std::string::npos &&
                    static_cast<size_t>(it->position(0)) > kommentar)
                    break;
                const std::string text = (*it)[1];
                if (std::regex_search(text, anweisung))
                    fehler.push_back(rel + ":" + std::to_string(nr) + ": " + text);
            }
        });
    std::string alle;
    for (const auto& f : fehler)
        alle += f + "\n";
    EXPECT_TRUE(fehler.empty()) << "statement text in a window folder:\n" << alle;
}

TEST(Layers, RanksFollowTheLayerOrder) {
    EXPECT_LT(rang("fb"), rang("base"));
    EXPECT_LT(rang("base"), rang("data"));
    EXPECT_LT(rang("data"), rang("common"));
    EXPECT_LT(rang("common"), rang("costs"));
    EXPECT_LT(rang("costs"), rang("assembly"));
    EXPECT_LT(rang("assembly"), rang("ui"));
    EXPECT_LT(rang("ui"), rang("costs/gui"));
    EXPECT_LT(rang("costs/gui"), rang("shell"));
    EXPECT_LT(rang("shell"), rang("app"));
    EXPECT_EQ(rang("app"), rang("cli"));
    EXPECT_EQ(rang("costs/sonstwas"), -1);
    EXPECT_EQ(rang("unbekannt"), -1);
}

} // namespace
