// The whole text of a .dict.dz, through the import's own reader of dictionary data: what the export wrote is what
// the import (and any reader that takes the chunk table) reads back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "shared/dict_data.h"

namespace lexidor::test {

inline std::string InflateDictData(std::string_view compressed, const std::filesystem::path& name) {
    const auto data = formats::MakeDictData(formats::ByteSourceOf(compressed), true, name);
    const auto size = data->Size();
    const auto text = data->Read(0, size);
    return text ? std::string(*text) : std::string();
}

} // namespace lexidor::test
