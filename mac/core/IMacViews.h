#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "mac/core/ISettingsSheet.h"

// The windows of TarnwickMac as its toolkit-free controller sees them. Every call comes from the UI
// thread (the toolkit's event loop); what the user does reaches the controller through the events
// interfaces on that thread too.

// The main window's texts, each a label or a button.
enum class MainText {
    WindowTitle,
    ConnectStatus,   // heading of the status box
    SettingsStatus,  // heading of the settings box
    UsbTitle,
    UsbState,
    BluetoothTitle,
    BluetoothState,
    KeyMapTitle,
    KeyMapState,
    HotkeyTitle,
    HotkeyState,
    TextButton,
    ConnectButton,
    SettingsButton,
};

class IMainWindowEvents {
  public:
    virtual ~IMainWindowEvents() = default;
    virtual void OnPairing() = 0;
    virtual void OnSetting() = 0;
    virtual void OnTexting() = 0;
    // The window's close button: true lets the window close (and the application end).
    virtual bool windowShouldClose() = 0;
};

class IMainWindowView {
  public:
    virtual ~IMainWindowView() = default;
    virtual void setText(MainText which, std::string_view text) = 0;
    // The labels' font; a face the system lacks gives way to the toolkit's sans-serif.
    virtual void setLabelFont(std::string_view face, int size) = 0;
    virtual void show() = 0;
};

// The pairing sheet: a title, a message, the PIN field and OK and Cancel; modal to the main window.
class IPairingEvents {
  public:
    virtual ~IPairingEvents() = default;
    virtual void doPairing() = 0;   // OK
    virtual void OnpairFail() = 0;  // Cancel
};

class IPairingSheetView {
  public:
    virtual ~IPairingSheetView() = default;
    virtual void setTexts(std::string_view title, std::string_view message, std::string_view ok,
                          std::string_view cancel) = 0;
    virtual void clearPin() = 0;
    virtual std::u16string pin() const = 0;
    // While the sheet waits for the connection, OK and the field take no input.
    virtual void setWaiting(bool waiting) = 0;
    virtual void show() = 0;
    virtual void close() = 0;
};

// The text window: an input view and an output view.
class ITextWindowEvents {
  public:
    virtual ~ITextWindowEvents() = default;
    // Return without Shift or Option in the input view.
    virtual void sendInput() = 0;
    virtual void stopSending() = 0;
    virtual void textWindowClosed() = 0;
};

class ITextWindowView {
  public:
    virtual ~ITextWindowView() = default;
    virtual std::u16string input() const = 0;
    virtual void clearInput() = 0;
    virtual std::u16string output() const = 0;
    virtual void appendOutput(std::u16string_view text) = 0;
    // While a text is being typed on the client the stop button is enabled.
    virtual void setSending(bool sending) = 0;
    virtual void show() = 0;
};

// A borderless window that shows the text of a file, read when the window is made.
class IMessageWindowView {
  public:
    virtual ~IMessageWindowView() = default;
    virtual void close() = 0;
};

class IMacViews {
  public:
    virtual ~IMacViews() = default;

    virtual std::unique_ptr<IMainWindowView> createMainWindow(IMainWindowEvents& events) = 0;
    // Made and shown at once; it reads `file` (UTF-8) now.
    virtual std::unique_ptr<IMessageWindowView> createMessageWindow(const std::filesystem::path& file) = 0;
    // The warning window: three texts and a button; the button ends the application.
    virtual void showWarningWindow(std::string_view title, std::string_view line1, std::string_view line2,
                                   std::string_view line3, std::string_view button) = 0;
    virtual std::unique_ptr<IPairingSheetView> createPairingSheet(IPairingEvents& events) = 0;
    virtual std::unique_ptr<ISettingsSheet> createSettingsSheet(ISettingsSheetEvents& events) = 0;
    virtual std::unique_ptr<ITextWindowView> createTextWindow(ITextWindowEvents& events) = 0;

    // Modal boxes; posted messages are still handled while one is open.
    virtual void alert(std::string_view title, std::string_view text, std::string_view button) = 0;
    // True for the first button.
    virtual bool ask(std::string_view title, std::string_view text, std::string_view yes,
                     std::string_view no) = 0;

    // Ends the event loop and with it the application.
    virtual void endApplication(int exitCode) = 0;
};
