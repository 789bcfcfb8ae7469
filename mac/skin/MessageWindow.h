#pragma once

#include <QLabel>
#include <filesystem>

#include "mac/core/IMacViews.h"

// A small window without a frame that shows the text of a file, read when the window is made.
class MessageWindow final : public QLabel, public IMessageWindowView {
  public:
    explicit MessageWindow(const std::filesystem::path& file);
    void close() override { QLabel::close(); }
};
