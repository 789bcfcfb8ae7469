#include "lib/device/PinKeys.h"

#include "lib/device/HIDTrans.h"

void SendPinKeys(CHIDTrans& trans, std::uint16_t device, std::u16string_view pin) {
    for (const char16_t unit : pin)
        trans.Device_FakeKey(device, KEY_TYPE_KEY, static_cast<std::uint8_t>(unit & 0xFF));
    trans.Device_FakeKey(device, KEY_TYPE_KEY, kPinEnd);
}
