-- The operators of the web console and the audit log of what they changed.
-- An operator's password is kept only as a slow salted hash; role is 'full' or 'read-only'.
CREATE TABLE console_operators (
    name TEXT PRIMARY KEY,
    password_hash TEXT NOT NULL,
    role TEXT NOT NULL,
    created_at BIGINT NOT NULL
);

-- One row per change made through the console: who, when (milliseconds), what, and the value
-- before and after (JSON texts, '' when there was none).
CREATE TABLE console_audit (
    entry_id TEXT PRIMARY KEY,
    at_ms BIGINT NOT NULL,
    operator_name TEXT NOT NULL,
    action TEXT NOT NULL,
    target TEXT NOT NULL,
    before_value TEXT NOT NULL,
    after_value TEXT NOT NULL,
    reason TEXT NOT NULL
);
CREATE INDEX console_audit_by_time ON console_audit (at_ms);

-- A retired item is sold no more; those who own it keep it.
ALTER TABLE catalog_items ADD COLUMN retired INTEGER NOT NULL DEFAULT 0;

-- A player an operator muted in the chat until muted_until (unix seconds): the chat servers drop
-- the player's lines until then and tell the player so. (The flood rule's own, shorter mutes are
-- kept apart in chat_mutes, so lifting an operator's mute never lifts the flood rule's.)
CREATE TABLE chat_operator_mutes (
    player_id TEXT PRIMARY KEY REFERENCES accounts (player_id),
    muted_until BIGINT NOT NULL
);
