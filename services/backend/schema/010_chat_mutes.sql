-- A player the chat muted for flooding stays muted on every chat node until the mute ends: a
-- new connection, to whichever node the load balancer picks, reads it here.
CREATE TABLE chat_mutes (
    player_id TEXT PRIMARY KEY,
    muted_until_ms BIGINT NOT NULL
);
