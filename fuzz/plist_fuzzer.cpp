// libFuzzer target for the binary property-list codec: any input is decoded
// or refused without a crash, leak or undefined behaviour, and whatever
// decodes survives encode, decode and encode again with identical bytes.

#include "platform/plist/BinaryPropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<PlistValue> value =
        BinaryPropertyList::decode(QByteArrayView(data, static_cast<qsizetype>(size)));
    if (!value)
        return 0;
    // The reader accepts no deeper nesting than the writer, so this cannot fail.
    const std::optional<QByteArray> encoded = BinaryPropertyList::encode(*value);
    if (!encoded)
        std::abort();
    const std::optional<PlistValue> reread = BinaryPropertyList::decode(*encoded);
    if (!reread)
        std::abort();
    const std::optional<QByteArray> reencoded = BinaryPropertyList::encode(*reread);
    if (!reencoded || *reencoded != *encoded)
        std::abort();
    return 0;
}
