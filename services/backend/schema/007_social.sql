-- The social network's stand-in (its accounts, tokens, friendships, pages and likes) and the
-- back-end's links from its accounts to the network's identities.

-- A person on the social network. The password is kept only as a slow salted hash
-- ("pbkdf2-sha256$ITERATIONS$SALT$HASH", hex): a copy of this table does not give the
-- passwords away. app_authorized_at is when the person first signed in to the game (0: never),
-- which is what "a friend who plays" means to the network.
CREATE TABLE social_accounts (
    social_id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    picture_url TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL,
    app_authorized_at BIGINT NOT NULL DEFAULT 0
);

-- Access and refresh tokens, kept only as hashes. scopes is the granted permissions, spaces
-- between them. A refresh token's row carries the scopes the access tokens it makes get.
CREATE TABLE social_tokens (
    token_hash TEXT PRIMARY KEY,
    social_id TEXT NOT NULL REFERENCES social_accounts (social_id),
    kind TEXT NOT NULL,
    scopes TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX social_tokens_by_account ON social_tokens (social_id);

-- A friendship is two rows, one per side, made and ended together.
CREATE TABLE social_friendships (
    social_id TEXT NOT NULL REFERENCES social_accounts (social_id),
    friend_id TEXT NOT NULL REFERENCES social_accounts (social_id),
    created_at BIGINT NOT NULL,
    PRIMARY KEY (social_id, friend_id)
);

CREATE TABLE social_pages (
    page_id TEXT PRIMARY KEY,
    name TEXT NOT NULL
);
INSERT INTO social_pages (page_id, name) VALUES ('1638295432156782', 'Bacteria');

CREATE TABLE social_likes (
    page_id TEXT NOT NULL REFERENCES social_pages (page_id),
    social_id TEXT NOT NULL REFERENCES social_accounts (social_id),
    created_at BIGINT NOT NULL,
    PRIMARY KEY (page_id, social_id)
);

-- The back-end's side: which of its accounts a network identity signs in to. One identity
-- reaches one account and an account has at most one identity.
CREATE TABLE social_links (
    social_id TEXT PRIMARY KEY,
    player_id TEXT NOT NULL UNIQUE REFERENCES accounts (player_id),
    linked_at BIGINT NOT NULL
);

-- The page whose like GetFacebookLikeReward asks for; the game reads it too.
INSERT INTO title_data (name, value) VALUES ('fb_page_id', '1638295432156782');
