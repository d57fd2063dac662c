-- Statistics and the leaderboard, the profile's avatar, user data, friends and friendly-battle
-- invitations.

-- One row per account, made with the account, so every player stands on the leaderboard from
-- the first sign-in. Values stay within 0 .. 2147483647.
CREATE TABLE player_statistics (
    player_id TEXT PRIMARY KEY REFERENCES accounts (player_id),
    rank BIGINT NOT NULL DEFAULT 0 CHECK (rank >= 0),
    wins BIGINT NOT NULL DEFAULT 0 CHECK (wins >= 0),
    loses BIGINT NOT NULL DEFAULT 0 CHECK (loses >= 0),
    games_left BIGINT NOT NULL DEFAULT 0 CHECK (games_left >= 0),
    updated_at BIGINT NOT NULL DEFAULT 0
);
-- The leaderboard's order, ties by player id: the top list reads it from the start and a
-- player's position counts the entries before the player's own, both without a sort.
CREATE INDEX player_statistics_by_rank ON player_statistics (rank DESC, player_id);

INSERT INTO player_statistics (player_id) SELECT player_id FROM accounts;

-- A web address or a content key of the back-end; empty for the default icon.
ALTER TABLE accounts ADD COLUMN avatar_url TEXT NOT NULL DEFAULT '';

CREATE TABLE user_data (
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    data_key TEXT NOT NULL,
    data_value TEXT NOT NULL,
    -- 1: other players may read it.
    is_public INTEGER NOT NULL DEFAULT 0,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (player_id, data_key)
);

-- A relation between two players is two rows, one per side, changed together. status is
-- the server's and decides what the friend scripts may do ("request_to", "request_from",
-- "friend"); tags is the side's own JSON list of texts, which its player may rewrite.
CREATE TABLE friendships (
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    friend_id TEXT NOT NULL REFERENCES accounts (player_id),
    status TEXT NOT NULL,
    tags TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    PRIMARY KEY (player_id, friend_id)
);

-- One pending invitation per sender and receiver; sending again renews it.
CREATE TABLE friendly_battle_invites (
    sender_id TEXT NOT NULL REFERENCES accounts (player_id),
    receiver_id TEXT NOT NULL REFERENCES accounts (player_id),
    sent_at BIGINT NOT NULL,
    PRIMARY KEY (sender_id, receiver_id)
);
CREATE INDEX friendly_battle_invites_by_receiver ON friendly_battle_invites (receiver_id);
