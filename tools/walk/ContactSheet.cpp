/*
 * Shrinks a set of image files to a third of their width and height and lays them out in rows of
 * up to three on one opaque sheet, which it saves to `path`. A first pass loads the files and
 * finds the largest shrunken width and height, because the sheet's size depends on both. A second
 * pass averages the pixels of each image into its cell. Files that cannot be loaded are left out
 * and the later ones move up, so a cell's place need not match the index in `pngs`.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tools/walk/UiProbe.h"

namespace uiprobe {

bool writeContactSheet(const std::vector<std::string>& pngs, const std::string& path) {
    constexpr int kScale = 3;
    constexpr int kColumns = 3;
    constexpr int kGap = 12;
    std::vector<engine::Image> shots;
    int cellWidth = 0;
    int cellHeight = 0;
    for (const std::string& png : pngs) {
        engine::Image image;
        if (!image.initWithImageFile(png))
            continue;
        cellWidth = std::max(cellWidth, image.getWidth() / kScale);
        cellHeight = std::max(cellHeight, image.getHeight() / kScale);
        shots.push_back(std::move(image));
    }
    // Besides reporting that there is nothing to draw, this keeps `columns` above zero for the
    // divisions below.
    if (shots.empty() || cellWidth == 0 || cellHeight == 0)
        return false;
    // Five shots give 3 columns and (5 + 3 - 1) / 3 = 2 rows; two shots give just 2 columns. There
    // is one more gap than cells each way, so the sheet has a margin on all sides.
    const int columns = std::min<int>(kColumns, static_cast<int>(shots.size()));
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    const int width = columns * cellWidth + (columns + 1) * kGap;
    const int height = rows * cellHeight + (rows + 1) * kGap;
    // A warm paper colour between the frames.
    std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < sheet.size(); i += 4) {
        sheet[i] = 250;
        sheet[i + 1] = 238;
        sheet[i + 2] = 214;
        sheet[i + 3] = 255;
    }
    for (size_t n = 0; n < shots.size(); ++n) {
        const engine::Image& shot = shots[n];
        // Shot 4 of a three-column sheet lands in column 1, row 1. Smaller shots sit at the top
        // left of their cell, with paper colour filling the rest.
        const int left = kGap + static_cast<int>(n % columns) * (cellWidth + kGap);
        const int top = kGap + static_cast<int>(n / columns) * (cellHeight + kGap);
        const uint8_t* pixels = shot.getData();
        // The division rounds down, so up to two pixels at the right and bottom edges are dropped
        // and no block reaches beyond the image.
        for (int y = 0; y < shot.getHeight() / kScale; ++y) {
            for (int x = 0; x < shot.getWidth() / kScale; ++x) {
                // The mean of each kScale x kScale block.
                int sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < kScale; ++dy) {
                    for (int dx = 0; dx < kScale; ++dx) {
                        const uint8_t* p =
                            pixels + (static_cast<size_t>(y * kScale + dy) * shot.getWidth() +
                                      static_cast<size_t>(x * kScale + dx)) *
                                         4;
                        for (int c = 0; c < 4; ++c)
                            sum[c] += p[c];
                    }
                }
                uint8_t* out =
                    sheet.data() + (static_cast<size_t>(top + y) * width + (left + x)) * 4;
                // Nine bytes add up to at most 2295, so their mean fits a byte again. The alpha
                // sum is not used: the sheet stays opaque.
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<uint8_t>(sum[c] / (kScale * kScale));
                out[3] = 255;
            }
        }
    }
    engine::Image result;
    return result.initWithRawData(sheet.data(), width, height, false) &&
           result.saveToFile(path, false);
}

}  // namespace uiprobe
