-- Accounts, the devices that sign them in, their session tickets and the coin ledger.
-- Secrets (device ids, tickets) are kept only as SHA-256 hashes.
CREATE TABLE accounts (
    player_id TEXT PRIMARY KEY,
    display_name TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    last_login_at BIGINT NOT NULL,
    banned INTEGER NOT NULL DEFAULT 0,
    -- The sum of the player's ledger rows, kept in the same transaction as each row.
    balance BIGINT NOT NULL DEFAULT 0 CHECK (balance >= 0)
);

CREATE TABLE devices (
    device_hash TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    linked_at BIGINT NOT NULL
);
CREATE INDEX devices_by_player ON devices (player_id);

CREATE TABLE sessions (
    ticket_hash TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_by_player ON sessions (player_id);

-- One row per movement of coins; amount is positive for a credit, negative for a debit.
CREATE TABLE ledger (
    entry_id TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    amount BIGINT NOT NULL,
    reason TEXT NOT NULL,
    request_id TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX ledger_by_player ON ledger (player_id);

-- An online match whose entry fee was paid; its reward and its statistics update may each
-- be claimed once.
CREATE TABLE paid_matches (
    match_id TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    fee BIGINT NOT NULL,
    paid_at BIGINT NOT NULL,
    request_id TEXT NOT NULL,
    rewarded INTEGER NOT NULL DEFAULT 0,
    scored INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX paid_matches_by_player ON paid_matches (player_id);
