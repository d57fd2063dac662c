-- The chat's recent history and the operator's announcements.
-- Messages are numbered by the chat server in the order it sent them; only the newest are kept.
CREATE TABLE chat_messages (
    seq BIGINT PRIMARY KEY,
    player_id TEXT NOT NULL,
    display_name TEXT NOT NULL,
    -- the text in the wire's escaped form, as it was sent
    text TEXT NOT NULL,
    sent_at_ms BIGINT NOT NULL
);

-- Announcements written by the operator's command line; each running chat server sends every
-- row newer than the newest it had seen when it started.
CREATE TABLE chat_announcements (
    announcement_id BIGINT PRIMARY KEY,
    text TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
