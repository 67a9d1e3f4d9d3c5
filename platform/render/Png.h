// PNG files of RGBA pixels, rows from the top (screenshots, and tests that read them back).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contrail {

/// Writes `width` x `height` RGBA pixels as a PNG file, whole or not at all (platform/core/AtomicFile.h);
/// false when it cannot, with the reason in `whyNot`, or in one log line when that is null.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* whyNot = nullptr);
/// Reads a PNG file as RGBA; false (one log line) when it cannot.
bool readPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace contrail
