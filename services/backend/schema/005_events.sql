-- Analytics events the game reports: what happened (name, the client's time and data) and
-- who sent it, with the server's time of receipt. Nothing of the game's rules reads them.
CREATE TABLE events (
    event_id TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    name TEXT NOT NULL,
    -- unix seconds by the client's clock: for ordering one player's events, never trusted
    client_time BIGINT NOT NULL,
    -- unix seconds by the server's clock: what the operator's counts select on
    received_at BIGINT NOT NULL,
    -- a JSON object, at most 4 KiB
    data TEXT NOT NULL,
    request_id TEXT NOT NULL
);
CREATE INDEX events_by_receipt ON events (received_at);
