// Text tables: the writer's escapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "file_bytes.h"
#include "stardict/stardict.h"
#include "table/table_writer.h"
#include "table/text_table.h"
#include "temp_dir.h"
#include "test_text.h"
#include "written_files.h"

// The writer's escapes.
namespace lexidor::formats {
namespace {

using test::Cp;
using test::TsvText;

// Compares whole lines of headword, tab and meaning. A semicolon with one blank turns into a
// written \n, so "; ;  a;b" gives two and keeps a blank, while "a;b" stays whole; an empty meaning
// still leaves the tab.
TEST(ExportTsv, EscapesBackslashTabAndLineBreaks) {
    EXPECT_EQ(TsvText({{"a\\b", "x; y\tz"}, {"č", "; ;  a;b"}, {"w\tx", ""}}), "a\\\\b\tx\\ny\\tz\n"
                                                                               "č\t\\n\\n a;b\n"
                                                                               "w\\tx\t\n");
}

} // namespace
} // namespace lexidor::formats
