// The social network's page over HTTP as a browser and a forger meet it: its
// texts escaped, a sign-in kept in a cookie, and a like only from the page's
// own form in that session.
#include <gtest/gtest.h>
#include <httplib.h>

#include "TestBackend.h"
#include "TestSocial.h"

namespace services::testing {
namespace {

// Walks one HTTP client through a visit, a sign-in, several forged likes, a genuine like and a
// sign-out, and counts rows in social_likes to see which posts took effect. TestSocial serves the
// page over the same backend whose database is changed and counted here. The order matters: the
// sign-in answer supplies the cookie, the page fetched with that cookie supplies the form token,
// and the like needs both.
long long Likes(TestBackend& backend) {
    long long count = 0;
    const std::string pageId = kGamePageId;  // SOCI binds by reference: no temporaries
    backend.db().InTransaction([&](soci::session& sql) {
        sql << "SELECT COUNT(*) FROM social_likes WHERE page_id = :p", soci::use(pageId), soci::into(count);
    });
    return count;
}

// The value of name="csrf" in the page, "" when it has none.
std::string TokenOf(const std::string& html) {
    // Matches this exact attribute order and quoting. From name="csrf" value="ab12" the function
    // cuts out ab12, the text up to the next quote.
    const std::string marker = "name=\"csrf\" value=\"";
    const std::size_t at = html.find(marker);
    return at == std::string::npos ? "" : html.substr(at + marker.size(), html.find('"', at + marker.size()) - at - marker.size());
}

class SocialPageTest : public BackendTest {};

TEST_P(SocialPageTest, ThePageEscapesItsTextsAndLikesOnlyFromItsOwnFormInTheSession) {
    TestSocial social(*backend);
    social.MakeAccount("ann", "password1");
    const std::string pageId = kGamePageId, markup = "<script>alert(1)</script>";
    backend->db().InTransaction([&](soci::session& sql) {
        // Stored by SQL, so no check on input can alter the markup first and only the escaping on
        // output is tested.
        sql << "UPDATE social_pages SET name = :n WHERE page_id = :p", soci::use(markup), soci::use(pageId);
    });
    httplib::Client client("127.0.0.1", social.port());
    const std::string page = std::string("/pages/") + kGamePageId;
    const auto visitor = client.Get(page);
    ASSERT_TRUE(visitor);
    EXPECT_EQ(visitor->status, 200);
    EXPECT_EQ(visitor->body.find("<script>"), std::string::npos);
    EXPECT_NE(visitor->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(visitor->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);

    const auto wrong = client.Post(page + "/signin", "name=ann&password=nope", "application/x-www-form-urlencoded");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    EXPECT_TRUE(wrong->get_header_value("Set-Cookie").empty());
    const auto signIn = client.Post(page + "/signin", "name=ann&password=password1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(signIn);
    // httplib does not follow redirects unless told to, so the 303 itself arrives here with its
    // Set-Cookie header.
    ASSERT_EQ(signIn->status, 303);
    const std::string setCookie = signIn->get_header_value("Set-Cookie");
    EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(setCookie.find("SameSite=Strict"), std::string::npos);
    // Only the name=value part before the first semicolon is sent back; the attributes after it
    // are meant for the browser.
    const httplib::Headers cookie = {{"Cookie", setCookie.substr(0, setCookie.find(';'))}};
    const auto signedIn = client.Get(page, cookie);
    ASSERT_TRUE(signedIn);
    EXPECT_NE(signedIn->body.find("Signed in as <strong>ann</strong>"), std::string::npos);
    const std::string token = TokenOf(signedIn->body);
    ASSERT_FALSE(token.empty());

    // Without a session the answer is 401, with one but no acceptable form 403. The last row
    // carries a valid cookie and token, so only its Origin header can cause the refusal.
    const struct {
        const char* what;
        httplib::Headers headers;
        std::string form;
        int status;
    } forged[] = {
        {"no session", {}, "csrf=" + token, 401},
        {"no token", cookie, "", 403},
        {"a guessed token", cookie, "csrf=0123", 403},
        {"another site's form", {*cookie.begin(), {"Origin", "http://127.0.0.1:1"}}, "csrf=" + token, 403},
    };
    for (const auto& f : forged) {
        const auto answer = client.Post(page + "/like", f.headers, f.form, "application/x-www-form-urlencoded");
        ASSERT_TRUE(answer) << f.what;
        EXPECT_EQ(answer->status, f.status) << f.what;
    }
    // The statuses alone would not show that the refused posts stored nothing.
    EXPECT_EQ(Likes(*backend), 0);
    // Sends the same cookie and token as the forged rows did, which shows that those failed for
    // what they left out or changed.
    const auto liked = client.Post(page + "/like", cookie, "csrf=" + token, "application/x-www-form-urlencoded");
    ASSERT_TRUE(liked);
    EXPECT_EQ(liked->status, 303);
    EXPECT_EQ(Likes(*backend), 1);
    EXPECT_NE(client.Get(page, cookie)->body.find("1 person likes this"), std::string::npos);

    ASSERT_TRUE(client.Post(page + "/signout", cookie, "csrf=" + token, "application/x-www-form-urlencoded"));
    // The old cookie is sent again on purpose: the session must have ended on the server, not just
    // in a browser that drops its cookie.
    EXPECT_EQ(client.Get(page, cookie)->body.find("Signed in as"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Storage, SocialPageTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
