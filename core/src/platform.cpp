#include "lexidor/platform.h"

namespace lexidor {

std::filesystem::path DataFilePath() {
    return ExecutableDir() / "lexidor.dat";
}

} // namespace lexidor
