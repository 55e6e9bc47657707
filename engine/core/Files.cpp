/*
 * Replaces a file in two steps, so a reported failure in either one leaves the old target in
 * place: "save.dat" is first filled as "save.dat.part", then renamed.
 */
#include "engine/core/Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine::Files {

bool WriteAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temp = path + ".part";
    {
        // The enclosing block ends the stream's life, closing the file before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create '" + temp + "'";
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write '" + temp + "'";
            // Closed first because some systems refuse to delete an open file.
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace '" + path + "': " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine::Files
