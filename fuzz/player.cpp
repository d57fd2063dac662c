// The readers of what the game keeps and hears about its player, on any bytes: the local
// player's record file (what it accepts must read back the same after a write, since the next
// run reads what this one wrote) and a news item's body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Modules/Social/LocalPlayerFiles.h"
#include "Modules/Social/News.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessil::Modules::Social;
    const std::string text(reinterpret_cast<const char*>(data), size);

    NewsItem item;
    item.NewsId = "fuzz";
    item.Body = text;
    NewsContext context;
    context.languageName = "Japanese";
    context.appVersion = "1.0.0";
    const NewsDecision decision = DecideNews(item, context);
    if (!decision.markShown) std::abort();  // a lobby, not the first launch, an unseen id: always tried

    const auto record = PlayerRecordFromText(text);
    if (!record) return 0;
    const auto again = PlayerRecordFromText(PlayerRecordText(*record));
    if (!again || again->ID != record->ID || again->Nickname != record->Nickname || again->iconUrl != record->iconUrl ||
        again->Rank != record->Rank || again->Place != record->Place || again->Wins != record->Wins ||
        again->Loses != record->Loses || again->GamesLeft != record->GamesLeft || again->LastSeen != record->LastSeen)
        std::abort();
    return 0;
}
