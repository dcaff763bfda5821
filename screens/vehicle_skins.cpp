// The skins a vehicle folder offers, as the windows that choose a vehicle list them.
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "scene/gui/gui.h"
#include "screens/screens_local.h"

namespace {

constexpr size_t kSkinNameSize = 120;
constexpr int kMaxSkins = 256;

}  // namespace

void screens_list_skins(const char* vehicle, GuiWindow& list) {
    list.gui_clear_list();
    if (!vehicle) return;
    char path[256];
    std::snprintf(path, sizeof path, "vehicles\\%s\\skins\\*", vehicle);
    std::vector<FolderEntry> skins;
    (void)list_folder(path, skins, ListKind::folders);
    // The listing has no "." or "..": every folder is a skin, whatever its length.
    int added = 0;
    for (const FolderEntry& e : skins) {
        if (e.name.size() >= kSkinNameSize || added >= kMaxSkins) continue;
        list.gui_add_list_item(e.name.c_str());
        ++added;
    }
}
