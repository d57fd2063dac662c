-- Title data (all values are text; the game converts them) and title news. A fresh server is
-- playable at once with these values; operators change them with "admin title-data set".
CREATE TABLE title_data (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

INSERT INTO title_data (name, value) VALUES
    ('online', 'true'),
    ('online_move_time', '30'),
    ('min_version', '1.0'),
    ('entry_price', '40'),
    ('win_reward', '40'),
    ('lose_reward', '25'),
    ('lose_ai_reward', '5'),
    ('hourly_bonus', '{"time":60,"reward":20}'),
    ('reward_value', '20'),
    ('ai_level', '2'),
    ('chat_colors', '{"data":[]}'),
    ('chat', '127.0.0.1:8781')
ON CONFLICT (name) DO NOTHING;

-- body: a JSON object with one text per language, keyed by the language's system name, and
-- optionally "VersionsLowerThan".
CREATE TABLE title_news (
    news_id TEXT PRIMARY KEY,
    title TEXT NOT NULL,
    body TEXT NOT NULL,
    published_at BIGINT NOT NULL
);

INSERT INTO title_news (news_id, title, body, published_at) VALUES
    ('welcome', 'Welcome', '{"English":"Welcome to Bacteria online! Every new player starts with 500 coins."}', 0)
ON CONFLICT (news_id) DO NOTHING;
