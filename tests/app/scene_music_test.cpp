// The scene's music player refuses a path longer than a music command holds.
#include "app/scene_music.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"

namespace {

TEST(SceneMusic, APathOverTheCommandLimitIsRefusedWithALogLine) {
    app().log.clear();
    std::unique_ptr<Music> music(scene_music_construct());
    ASSERT_NE(music, nullptr);
    const std::string path = "music\\" + std::string(kMaxMusicPath, 'a') + ".mp3";
    music->music_open(path.c_str());
    std::vector<char> text(kLogBufferSize);
    app().log.copy_text(text.data(), text.size());
    EXPECT_NE(std::string(text.data()).find("Music path too long"), std::string::npos);
}

}  // namespace
