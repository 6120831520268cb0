/*
 * Keeps a grid of fixed-size byte cells, one vector per cell, with a height per row and a width
 * per column. Every insert and remove keeps mCells, mRowHeights, mColWidths, mCols and the
 * selected cell in step, then calls SyncImage so the image size is the sum of the sizes. Cells are
 * addressed from 1, and {0, 0} stands for no cell. Drawing and hit testing both lay the cells out
 * from mImageLocation by adding the widths and heights that come before a cell. Clicks go from
 * ClickSelf through GetCellHitBy and ClickCell to SelectCell.
 */
#include "framework/LTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/LStream.h"
#include "framework/ReadLayoutFields.h"

namespace {

// Caps for tables built from layout data: total cells, and total cell bytes (16 << 20 is 16 MiB).
constexpr uint64_t kMostLayoutCells = 100000;
constexpr uint64_t kMostLayoutCellBytes = 16 << 20;

}  // namespace

LTable::LTable(const SPaneInfo& paneInfo, const SViewInfo& viewInfo, TableIndexT rows, TableIndexT cols,
               SInt16 rowHeight, SInt16 colWidth, UInt32 cellDataSize)
    : LView(paneInfo, viewInfo), mDefaultRowHeight(rowHeight), mDefaultColWidth(colWidth), mCellDataSize(cellDataSize) {
  // Columns go in first, so InsertRows builds each new row mCols cells wide.
  InsertCols(cols, 0, nullptr, 0, false);
  InsertRows(rows, 0, nullptr, 0, false);
}

LTable::LTable(LStream* stream) : LView(stream) {
  UInt32 rows = 0, cols = 0;
  ReadLayoutFields<layout::kTable>(*stream, rows, cols, mDefaultRowHeight, mDefaultColWidth, mCellDataSize);
  // A damaged layout must not make a huge table: each cell is a vector of its own.
  const uint64_t cells = uint64_t(rows) * cols;
  // If any cap is passed, the table is left empty. For example, 500 rows by 300 columns is 150000
  // cells, which is over kMostLayoutCells. 100000 cells of 200 bytes is 20,000,000 bytes, which is
  // over 16,777,216. The earlier caps keep the 64-bit product from overflowing.
  if (rows > 10000 || cols > 1000 || mCellDataSize > 65536 || cells > kMostLayoutCells ||
      cells * mCellDataSize > kMostLayoutCellBytes)
    rows = cols = mCellDataSize = 0;
  InsertCols(cols, 0, nullptr, 0, false);
  InsertRows(rows, 0, nullptr, 0, false);
}

void LTable::GetTableSize(TableIndexT& outRows, TableIndexT& outCols) const {
  // The row count comes from mCells, but the column count is kept apart because a table with no
  // rows has no row to measure.
  outRows = static_cast<TableIndexT>(mCells.size());
  outCols = mCols;
}

std::vector<UInt8> LTable::CellBytes(const void* data, UInt32 dataSize) const {
  // The result always has mCellDataSize bytes. At most that many bytes are copied, and the rest
  // are zero. With size 8 and dataSize 3, 3 bytes are copied and 5 are zero. Null data gives all
  // zeros.
  std::vector<UInt8> bytes(mCellDataSize, 0);
  if (data) std::memcpy(bytes.data(), data, std::min(dataSize, mCellDataSize));
  return bytes;
}

void LTable::InsertRows(UInt32 count, TableIndexT afterRow, const void* data, UInt32 dataSize, bool refresh) {
  if (count == 0) return;
  // Rows go after row afterRow, so 0 puts them first. A value past the end appends: with 5 rows,
  // afterRow 9 gives at = 5.
  TableIndexT at = std::min<TableIndexT>(afterRow, static_cast<TableIndexT>(mCells.size()));
  std::vector<std::vector<UInt8>> row(mCols, CellBytes(data, dataSize));
  // One template row is copied count times.
  mCells.insert(mCells.begin() + at, count, row);
  mRowHeights.insert(mRowHeights.begin() + at, count, mDefaultRowHeight);
  // Only a selection below the insert point moves. Selected row 3 with 2 rows inserted after row 2
  // becomes row 5. A selection at row `at` or at 0 stays.
  if (mSelected.row > at) mSelected.row += count;
  SyncImage();
  if (refresh) Refresh();
}

void LTable::InsertCols(UInt32 count, TableIndexT afterCol, const void* data, UInt32 dataSize, bool refresh) {
  if (count == 0) return;
  TableIndexT at = std::min(afterCol, mCols);
  // Every row gets its own count copies of the new cell bytes.
  for (auto& row : mCells) row.insert(row.begin() + at, count, CellBytes(data, dataSize));
  mColWidths.insert(mColWidths.begin() + at, count, mDefaultColWidth);
  mCols += count;
  if (mSelected.col > at) mSelected.col += count;
  SyncImage();
  if (refresh) Refresh();
}

void LTable::RemoveRows(UInt32 count, TableIndexT fromRow, bool refresh) {
  TableIndexT rows = static_cast<TableIndexT>(mCells.size());
  // fromRow counts from 1; 0 or a row past the end does nothing.
  if (count == 0 || fromRow < 1 || fromRow > rows) return;
  // The run is cut at the last row. With 5 rows, fromRow 4 and count 10, last is 5, so the rows at
  // indices 3 and 4 are erased.
  TableIndexT last = std::min<TableIndexT>(rows, fromRow + count - 1);
  mCells.erase(mCells.begin() + (fromRow - 1), mCells.begin() + last);
  mRowHeights.erase(mRowHeights.begin() + (fromRow - 1), mRowHeights.begin() + last);
  // A selected cell inside the removed run is cleared. One below it moves up by the number
  // removed: with rows 2 to 4 removed, row 7 becomes row 4.
  if (mSelected.row >= fromRow && mSelected.row <= last)
    mSelected = {0, 0};
  else if (mSelected.row > last)
    mSelected.row -= last - fromRow + 1;
  SyncImage();
  if (refresh) Refresh();
}

void LTable::RemoveCols(UInt32 count, TableIndexT fromCol, bool refresh) {
  if (count == 0 || fromCol < 1 || fromCol > mCols) return;
  TableIndexT last = std::min<TableIndexT>(mCols, fromCol + count - 1);
  for (auto& row : mCells) row.erase(row.begin() + (fromCol - 1), row.begin() + last);
  mColWidths.erase(mColWidths.begin() + (fromCol - 1), mColWidths.begin() + last);
  // mCols drops by the number of columns actually erased, not by count.
  mCols -= last - fromCol + 1;
  if (mSelected.col >= fromCol && mSelected.col <= last)
    mSelected = {0, 0};
  else if (mSelected.col > last)
    mSelected.col -= last - fromCol + 1;
  SyncImage();
  if (refresh) Refresh();
}

// The image is exactly the sum of the column widths by the sum of the row heights.
void LTable::SyncImage() {
  SInt32 width = 0, height = 0;
  for (SInt16 w : mColWidths) width += w;
  for (SInt16 h : mRowHeights) height += h;
  mImageSize = {width, height};
}

void LTable::SetColWidth(SInt16 width, TableIndexT fromCol, TableIndexT toCol) {
  // The inclusive range counts from 1. fromCol 0 is treated as 1, and toCol stops at the last
  // column. Every call refreshes, even one that changes nothing.
  for (TableIndexT c = std::max<TableIndexT>(1, fromCol); c <= toCol && c <= mColWidths.size(); ++c)
    mColWidths[c - 1] = width;
  SyncImage();
  Refresh();
}

bool LTable::IsValidCell(const STableCell& cell) const {
  // Rows and columns count from 1, so {0, 0} is never valid and serves as no cell.
  return cell.row >= 1 && cell.row <= mCells.size() && cell.col >= 1 && cell.col <= mCols;
}

void LTable::SetCellData(const STableCell& cell, const void* data, UInt32 dataSize) {
  if (!IsValidCell(cell)) return;
  // Going through CellBytes keeps every cell exactly mCellDataSize bytes long.
  mCells[cell.row - 1][cell.col - 1] = CellBytes(data, dataSize);
  Rect frame;
  // The cell is invalidated only when its frame overlaps the view's frame.
  if (FetchLocalCellFrame(cell, frame)) InvalPortRect(frame);
}

void LTable::GetCellData(const STableCell& cell, void* outData, UInt32& ioDataSize) const {
  if (!IsValidCell(cell)) {
    ioDataSize = 0;
    return;
  }
  // On entry ioDataSize is the room in outData. On return it is the number of bytes copied, at
  // most mCellDataSize, or 0 for an invalid cell.
  ioDataSize = std::min(ioDataSize, mCellDataSize);
  std::memcpy(outData, mCells[cell.row - 1][cell.col - 1].data(), ioDataSize);
}

void LTable::SelectCell(const STableCell& cell) {
  if (cell == mSelected) return;
  // The old outline is removed by invalidating its frame, which happens only if focusing succeeds.
  if (IsValidCell(mSelected) && FocusDraw()) UnhiliteCell(mSelected);
  // An invalid target clears the selection.
  mSelected = IsValidCell(cell) ? cell : STableCell{0, 0};
  if (IsValidCell(mSelected) && FocusDraw()) HiliteCell(mSelected);
  Refresh();
}

bool LTable::GetSelectedCell(STableCell& outCell) const {
  // outCell is set even when it names no cell; the return value tells whether it is valid.
  outCell = mSelected;
  return IsValidCell(mSelected);
}

bool LTable::FetchLocalCellFrame(const STableCell& cell, Rect& outFrame) const {
  if (!IsValidCell(cell)) return false;
  // With the image at h 10 and column widths 30 and 40, column 3 starts at 10 + 30 + 40 = 80.
  SInt32 left = mImageLocation.h, top = mImageLocation.v;
  for (TableIndexT c = 1; c < cell.col; ++c) left += mColWidths[c - 1];
  for (TableIndexT r = 1; r < cell.row; ++r) top += mRowHeights[r - 1];
  outFrame = Rect{static_cast<SInt16>(top), static_cast<SInt16>(left),
                  static_cast<SInt16>(top + mRowHeights[cell.row - 1]), static_cast<SInt16>(left + mColWidths[cell.col - 1])};
  Rect frame, visible;
  CalcLocalFrameRect(frame);
  // outFrame is the whole cell either way. The result only says whether the cell overlaps the
  // view's frame.
  return SectRect(&outFrame, &frame, &visible);
}

bool LTable::GetCellHitBy(Point portPt, STableCell& outCell) const {
  // Each axis is scanned on its own. A point outside the cells on either axis leaves 0 there, so
  // the cell is invalid. With the image at h 10 and widths 30 and 40, h 45 falls in column 2,
  // which covers 40 to 80.
  SInt32 left = mImageLocation.h, top = mImageLocation.v;
  outCell = {0, 0};
  for (TableIndexT c = 1; c <= mCols; ++c) {
    if (portPt.h >= left && portPt.h < left + mColWidths[c - 1]) outCell.col = c;
    left += mColWidths[c - 1];
  }
  for (TableIndexT r = 1; r <= mCells.size(); ++r) {
    if (portPt.v >= top && portPt.v < top + mRowHeights[r - 1]) outCell.row = r;
    top += mRowHeights[r - 1];
  }
  return IsValidCell(outCell);
}

void LTable::DrawSelf() {
  for (TableIndexT r = 1; r <= mCells.size(); ++r)
    for (TableIndexT c = 1; c <= mCols; ++c) {
      STableCell cell = {r, c};
      Rect frame;
      // Cells that fall wholly outside the frame are skipped. The selected cell gets its outline
      // after its content is drawn.
      if (!FetchLocalCellFrame(cell, frame)) continue;
      DrawCell(cell);
      if (cell == mSelected) HiliteCell(cell);
    }
}

// Draws nothing; cell content comes from overrides.
void LTable::DrawCell(const STableCell&) {}

void LTable::HiliteCell(const STableCell& cell) {
  Rect frame;
  // The outline is drawn in the system highlight colour around the cell's frame.
  if (!FetchLocalCellFrame(cell, frame)) return;
  RGBColor hilite;
  LMGetHiliteRGB(&hilite);
  RGBForeColor(&hilite);
  FrameRect(&frame);
}

void LTable::UnhiliteCell(const STableCell& cell) {
  Rect frame;
  // The next update redraws the cell without its outline.
  if (FetchLocalCellFrame(cell, frame)) InvalPortRect(frame);
}

void LTable::ClickSelf(const SMouseDownEvent& event) {
  STableCell cell;
  if (GetCellHitBy(event.whereLocal, cell)) ClickCell(cell, event);
}

// By default a click only selects the cell.
void LTable::ClickCell(const STableCell& cell, const SMouseDownEvent&) { SelectCell(cell); }
