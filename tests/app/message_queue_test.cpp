// The message queue: messages come out in the order they were posted, a full
// queue drops its oldest and counts them, and the message line shows the last
// posted until the queue is empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/message_queue.h"

namespace {

std::vector<std::string> take_all() {
    std::vector<std::string> out;
    char text[kMessageLineSize];
    while (take_message(text, sizeof text)) out.push_back(text);
    return out;
}

TEST(MessageQueue, MessagesComeOutInOrderAndAFullQueueDropsTheOldest) {
    clear_messages();
    post_message("first");
    post_messagef("Sim rate x %d", 4);
    EXPECT_STREQ(message_line(), "Sim rate x 4");
    EXPECT_EQ(take_all(), (std::vector<std::string>{"first", "Sim rate x 4"}));
    EXPECT_STREQ(message_line(), "") << "nothing waits";
    EXPECT_EQ(take_dropped_messages(), 0);

    for (int i = 0; i < kMessageQueueSize + 3; ++i) post_messagef("line %d", i);
    const std::vector<std::string> kept = take_all();
    ASSERT_EQ(kept.size(), static_cast<size_t>(kMessageQueueSize));
    EXPECT_EQ(kept.front(), "line 3");
    EXPECT_EQ(kept.back(), "line " + std::to_string(kMessageQueueSize + 2));
    EXPECT_EQ(take_dropped_messages(), 3);
    EXPECT_EQ(take_dropped_messages(), 0) << "the count is taken once";
}

TEST(MessageQueue, ALongMessageIsCutToTheLineAndANullOneIsEmpty) {
    clear_messages();
    post_message(std::string(400, 'x').c_str());
    post_message(nullptr);
    char text[kMessageLineSize];
    ASSERT_TRUE(take_message(text, sizeof text));
    EXPECT_EQ(std::string(text), std::string(kMessageLineSize - 1, 'x'));
    char small[8];
    ASSERT_TRUE(take_message(small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(take_message(small, sizeof small));
}

}  // namespace
