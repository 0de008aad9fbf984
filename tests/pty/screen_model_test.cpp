// The terminal model that the other tests read the screen with.
#include <gtest/gtest.h>

#include "screen_model.h"

namespace pty {
namespace {

TEST(ScreenModel, PlacesCharactersAndFollowsTheCursor)
{
    const screen_image screen = play_on_screen("ab\r\r\nc\a\xC3\xB3\xA2\r\n\r\nxy\rZ");
    ASSERT_EQ(screen.lines.size(), 4u);
    EXPECT_EQ(screen.lines[0], "ab");
    EXPECT_EQ(screen.lines[1], "c\xC3\xB3\xA2");  // a UTF-8 character and a lone byte, one column each
    EXPECT_EQ(screen.lines[2], "");
    EXPECT_EQ(screen.lines[3], "Zy");
    EXPECT_EQ(screen.bells, 1);
    EXPECT_EQ(screen.cursor_row, 3u);
    EXPECT_EQ(screen.cursor_column, 1u);
}

TEST(ScreenModel, LineFeedKeepsTheColumnAndBackspaceOverwrites)
{
    const screen_image screen = play_on_screen("ab\ncd^\b^Z\t!");
    ASSERT_EQ(screen.lines.size(), 2u);
    EXPECT_EQ(screen.lines[0], "ab");
    EXPECT_EQ(screen.lines[1], "  cd^Z  !");
}

}  // namespace
}  // namespace pty
