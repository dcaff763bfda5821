// The older scenery folder turned into the current layout without losing a
// file: what the conversion replaces or consumes moves into a backup folder
// of the scenery ("import_backup", numbered when taken); every other file
// stays as it is.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "editors/editors_local.h"
#include "platform/files.h"

namespace {

// Largest tile file read, in bytes.
constexpr size_t kMaxTileFile = size_t{4} << 20;

// Old files the import consumes, moved into the backup when there.
constexpr const char* kOldFiles[] = {"txt.bmp", "obj.bmp", "map.bmp",  "nav.bmp",     "simple.bmp",
                                     "depth.bmp", "dtm.bmp", "texture.bmp", "topo.bmp", "radio.txt",
                                     "ports.txt", "scenery.ini", "scenery.cfg"};

class FolderImport {
public:
    explicit FolderImport(const ImportContext& c) : c_(c), folder_(std::string("scenery\\") + c.name + "\\") {}

    // Moves a file of the scenery into the backup folder, made on first use.
    bool back_up(const std::string& relative) {
        const std::string from = folder_ + relative;
        if (!is_file(from.c_str())) return true;
        if (backup_.empty() && !make_backup()) return false;
        std::string flat = relative;
        for (char& ch : flat)
            if (ch == '\\') ch = '_';
        if (!is_movable_in_world(from.c_str()) || !move_path(from.c_str(), (backup_ + flat).c_str())) {
            log_printf("Scenery %s: %s could not be moved into the backup; the import stops", c_.name, from.c_str());
            return false;
        }
        return true;
    }

    // Every file of a sub-folder into the scenery folder; one whose name is
    // taken there goes into the backup instead.
    bool lift_folder(const char* sub) {
        std::vector<FolderEntry> files;
        if (!list_folder((folder_ + sub + "\\*").c_str(), files, ListKind::files)) return true;
        for (const FolderEntry& f : files) {
            const std::string relative = std::string(sub) + "\\" + f.name;
            const std::string to = folder_ + f.name;
            if (path_exists(to.c_str())) {
                if (!back_up(relative)) return false;
            } else if (!is_movable_in_world((folder_ + relative).c_str()) ||
                       !move_path((folder_ + relative).c_str(), to.c_str())) {
                log_printf("Scenery %s: %s could not be moved; the import stops", c_.name, relative.c_str());
                return false;
            }
        }
        (void)delete_folder((folder_ + sub).c_str());
        return true;
    }

    // Group models get the prefix their converted names carry.
    bool rename_group_models() {
        std::vector<FolderEntry> files;
        if (!list_folder((folder_ + "group*.*").c_str(), files, ListKind::files)) return true;
        for (const FolderEntry& f : files) {
            std::string to = "fixed_" + f.name;
            for (char& ch : to)
                if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
            if (path_exists((folder_ + to).c_str()) && !back_up(to)) return false;
            if (!move_path((folder_ + f.name).c_str(), (folder_ + to).c_str())) {
                log_printf("Scenery %s: %s could not be renamed; the import stops", c_.name, f.name.c_str());
                return false;
            }
        }
        return true;
    }

    // A file of the scenery written whole: the one it replaces into the backup
    // first, unless this import wrote it.
    bool replace(const char* file, const std::string& text, bool written_here = false) {
        if (!written_here && !back_up(file)) return false;
        const std::string path = folder_ + file;
        if (save_file_atomically(path.c_str(), text.data(), text.size())) return true;
        log_printf("Scenery %s: %s could not be written; the import stops", c_.name, path.c_str());
        return false;
    }

    std::string read(const char* file, size_t limit, bool& found) {
        std::vector<uint8_t> data;
        found = read_file((folder_ + file).c_str(), data, limit);
        return std::string(data.begin(), data.end());
    }

    const std::string& folder() const { return folder_; }

private:
    bool make_backup() {
        for (int i = 1; i < 100; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, i == 1 ? "import_backup" : "import_backup%d", i);
            const std::string path = folder_ + name;
            if (path_exists(path.c_str())) continue;
            if (!make_folder(path.c_str())) break;
            backup_ = path + "\\";
            return true;
        }
        log_printf("Scenery %s: no backup folder could be made; the import stops", c_.name);
        return false;
    }

    const ImportContext& c_;
    std::string folder_, backup_;
};

}  // namespace

bool is_old_object_list(const char* text, size_t size) {
    const std::string s(text, size);
    if (s.find("Imported Scenery") != std::string::npos) return false;
    size_t p = 0;
    while (p < s.size()) {
        size_t end = s.find('\n', p);
        if (end == std::string::npos) end = s.size();
        const std::string line = s.substr(p, end - p);
        p = end + 1;
        if (line.empty() || uint8_t(line[0]) <= '@') continue;
        const std::string word = line.substr(0, line.find_first_of(" \t\r"));
        // Current lists name files with their extension or kinds in brackets.
        if (word.find('[') != std::string::npos ||
            (word.find('.') != std::string::npos && word.find(".txt") == std::string::npos))
            return false;
    }
    return true;
}

bool reorganise_scenery_folder(const ImportContext& c, int mode) {
    FolderImport f(c);
    bool found = false;
    const std::string objects = f.read("objects.txt", size_t{16} << 20, found);
    const bool old_list = !found || is_old_object_list(objects.data(), objects.size());
    bool objects_written = false;
    if (!f.lift_folder("models") || !f.lift_folder("graphics")) return false;
    if (mode == 0 || old_list) {
        if (!f.rename_group_models()) return false;
        std::string flat;
        std::vector<std::string> lists;
        (void)flatten_old_object_list(c, flat, lists);
        bool radio = false;
        const std::string sounds = f.read("radio.txt", size_t{4} << 20, radio);
        if (radio) flat += kImportedBlock + convert_sound_list(sounds.data(), sounds.size());
        if (!f.replace("objects.txt", flat)) return false;
        objects_written = true;
        for (const std::string& list : lists)
            if (list != "objects.txt" && !f.back_up(list)) return false;
    }
    bool ports = false;
    const std::string titles = f.read("ports.txt", size_t{4} << 20, ports);
    if (ports && !f.replace("titles.txt", titles)) return false;

    // Tile objects, placed by the index bitmap.
    std::vector<TileEntry> tiles[201];
    size_t budget = kMaxTileEntries;
    int refused = 0;
    for (int k = 1; k <= 200; ++k) {
        char name[24];  // room for any int the compiler cannot bound
        std::snprintf(name, sizeof name, "p%03d.def", k);
        bool tile = false;
        const std::string text = f.read(name, kMaxTileFile, tile);
        if (tile && !parse_tile_file(text.data(), text.size(), tiles[k], budget))
            log_printf("Scenery %s: %s is cut short", c.name, name);
        // Each name becomes a model's file name in the scenery.
        std::erase_if(tiles[k], [&](const TileEntry& e) {
            if (is_safe_name(e.name.c_str())) return false;
            if (refused++ < 5) log_printf("Scenery %s: %s names %.40s, not a file name; left out", c.name, name, e.name.c_str());
            return true;
        });
        for (TileEntry& e : tiles[k]) {
            e.v[2] *= float(c.ratio) * c.cell;
            e.name = convert_old_object_name(c.name, e.name, e.v);
        }
    }
    std::vector<uint8_t> index(1024 * 1024, 0);
    if (read_bmp_rows((f.folder() + "obj.bmp").c_str(), index.data())) {
        std::string placed;
        place_tile_objects(c, tiles, index.data(), placed);
        bool have = false;
        const std::string current = f.read("objects.txt", size_t{16} << 20, have);
        if (!f.replace("objects.txt", current + placed, objects_written)) return false;
    }
    for (const char* old : kOldFiles)
        if (!f.back_up(old)) return false;
    return true;
}
