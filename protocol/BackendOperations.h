#pragma once
// The back-end's operations by name: POST /api/NAME. The game calls them by these constants and
// the server registers its handlers under them, so a name cannot drift between the two sides.
#include <array>
#include <string_view>

namespace protocol::backend {

namespace op {
// Accounts
inline constexpr char LoginWithDevice[] = "LoginWithDevice";
inline constexpr char GetAccountInfo[] = "GetAccountInfo";
inline constexpr char UpdateDisplayName[] = "UpdateDisplayName";
inline constexpr char GetPlayerProfile[] = "GetPlayerProfile";
inline constexpr char GetRoomServiceToken[] = "GetRoomServiceToken";
inline constexpr char GetChatToken[] = "GetChatToken";
// Profile and user data
inline constexpr char UpdateAvatarUrl[] = "UpdateAvatarUrl";
inline constexpr char GetUserData[] = "GetUserData";
inline constexpr char UpdateUserData[] = "UpdateUserData";
// Devices
inline constexpr char LinkDevice[] = "LinkDevice";
inline constexpr char UnlinkDevice[] = "UnlinkDevice";
// The social network
inline constexpr char LoginWithFacebook[] = "LoginWithFacebook";
inline constexpr char LinkFacebookAccount[] = "LinkFacebookAccount";
// Friends
inline constexpr char GetFriendsList[] = "GetFriendsList";
inline constexpr char SetFriendTags[] = "SetFriendTags";
// Statistics and the leaderboard
inline constexpr char UpdatePlayerStatistics[] = "UpdatePlayerStatistics";
inline constexpr char GetLeaderboard[] = "GetLeaderboard";
inline constexpr char GetLeaderboardAroundPlayer[] = "GetLeaderboardAroundPlayer";
// Title data and news
inline constexpr char GetTitleData[] = "GetTitleData";
inline constexpr char GetTitleNews[] = "GetTitleNews";
// Wallet, scripts, catalog, content, analytics
inline constexpr char GetUserInventory[] = "GetUserInventory";
inline constexpr char ExecuteScript[] = "ExecuteScript";
inline constexpr char GetCatalogItems[] = "GetCatalogItems";
inline constexpr char PurchaseItem[] = "PurchaseItem";
inline constexpr char GetContentDownloadUrl[] = "GetContentDownloadUrl";
inline constexpr char WriteEvents[] = "WriteEvents";
// Recorded online matches
inline constexpr char GetMatchHistory[] = "GetMatchHistory";
}  // namespace op

struct OperationInfo {
    std::string_view name;
    // Whether the call carries the session ticket of a sign-in (every operation but the sign-ins).
    bool needsTicket;
};

// Every operation the back-end serves.
inline constexpr std::array<OperationInfo, 27> kOperations = {{
    {op::LoginWithDevice, false},
    {op::GetAccountInfo, true},
    {op::UpdateDisplayName, true},
    {op::GetPlayerProfile, true},
    {op::GetRoomServiceToken, true},
    {op::GetChatToken, true},
    {op::UpdateAvatarUrl, true},
    {op::GetUserData, true},
    {op::UpdateUserData, true},
    {op::LinkDevice, true},
    {op::UnlinkDevice, true},
    {op::LoginWithFacebook, false},
    {op::LinkFacebookAccount, true},
    {op::GetFriendsList, true},
    {op::SetFriendTags, true},
    {op::UpdatePlayerStatistics, true},
    {op::GetLeaderboard, true},
    {op::GetLeaderboardAroundPlayer, true},
    {op::GetTitleData, true},
    {op::GetTitleNews, true},
    {op::GetUserInventory, true},
    {op::ExecuteScript, true},
    {op::GetCatalogItems, true},
    {op::PurchaseItem, true},
    {op::GetContentDownloadUrl, true},
    {op::WriteEvents, true},
    {op::GetMatchHistory, true},
}};

}  // namespace protocol::backend
