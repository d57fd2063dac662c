-- The catalog of hats and icons, the items players own, and what the reward scripts remember
-- so that each reward is paid only as often as its rule allows.

-- item_class is "Hats" or "Icons" (the game's section ids). image_key is a content key (a file
-- of the data folder's content/ directory), empty while the item has no picture. custom_data is
-- the JSON text the game reads the item's names from: one name per language code, and for hats
-- "pos", the offset "x,y" that seats the hat on an icon.
CREATE TABLE catalog_items (
    item_id TEXT PRIMARY KEY,
    item_class TEXT NOT NULL CHECK (item_class IN ('Hats', 'Icons')),
    display_name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    price BIGINT NOT NULL CHECK (price >= 0),
    image_key TEXT NOT NULL DEFAULT '',
    custom_data TEXT NOT NULL DEFAULT '{}'
);

-- One row per item a player bought. Its coins left in the ledger row of the same request_id
-- (reason "purchase", amount -price_paid), written in the same transaction: a row here never
-- exists without that ledger row, nor the ledger row without this one.
CREATE TABLE inventory (
    instance_id TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    item_id TEXT NOT NULL REFERENCES catalog_items (item_id),
    price_paid BIGINT NOT NULL,
    currency TEXT NOT NULL,
    purchased_at BIGINT NOT NULL,
    request_id TEXT NOT NULL,
    -- A player owns an item at most once; two purchases racing for it meet here.
    UNIQUE (player_id, item_id)
);

-- One row per match reward paid (GetMatchReward). match_id names the paid online match it was
-- claimed against, empty for a match against the computer. extra_state tells whether the
-- game-over extra coins of this match may still be paid (0), were paid (1), or can no longer be
-- because a later match was rewarded (2): only the latest reward can earn them.
CREATE TABLE match_rewards (
    reward_id TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    match_id TEXT NOT NULL,
    against_ai INTEGER NOT NULL,
    won INTEGER NOT NULL,
    amount BIGINT NOT NULL,
    rewarded_at BIGINT NOT NULL,
    request_id TEXT NOT NULL,
    extra_state INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX match_rewards_by_player ON match_rewards (player_id, rewarded_at);

-- The moments (unix seconds, 0 for never) of a player's rate-limited rewards, and whether the
-- once-per-account like reward was paid. A script claims a reward with one conditional UPDATE
-- of this row, so two claims at the same moment cannot both pass.
CREATE TABLE player_rewards (
    player_id TEXT PRIMARY KEY REFERENCES accounts (player_id),
    last_ai_reward_at BIGINT NOT NULL DEFAULT 0,
    last_store_reward_at BIGINT NOT NULL DEFAULT 0,
    last_hourly_bonus_at BIGINT NOT NULL DEFAULT 0,
    like_rewarded INTEGER NOT NULL DEFAULT 0
);

-- Coins of the once-per-account reward for liking the game's page.
INSERT INTO title_data (name, value) VALUES ('like_reward', '100') ON CONFLICT (name) DO NOTHING;

-- The first catalog: a few hats and icons a player affords after a few won matches (a win pays 40).
INSERT INTO catalog_items (item_id, item_class, display_name, description, price, custom_data) VALUES
    ('icon_smile', 'Icons', 'Smile', 'A cheerful blue bacterium', 60,
     '{"eng":"Smile","rus":"Улыбка","deu":"Lächeln","dut":"Glimlach","chn":"微笑","esp":"Sonrisa","fra":"Sourire","ita":"Sorriso","jpn":"スマイル"}'),
    ('icon_wink', 'Icons', 'Wink', 'A red bacterium that knows something', 80,
     '{"eng":"Wink","rus":"Подмигивание","deu":"Zwinkern","dut":"Knipoog","chn":"眨眼","esp":"Guiño","fra":"Clin d''œil","ita":"Occhiolino","jpn":"ウインク"}'),
    ('icon_grumpy', 'Icons', 'Grumpy', 'A bacterium that lost its last match', 120,
     '{"eng":"Grumpy","rus":"Ворчун","deu":"Grantig","dut":"Chagrijnig","chn":"暴躁","esp":"Gruñón","fra":"Grincheux","ita":"Brontolone","jpn":"ふきげん"}'),
    ('icon_cool', 'Icons', 'Cool', 'Sunglasses on, board under control', 200,
     '{"eng":"Cool","rus":"Крутой","deu":"Lässig","dut":"Stoer","chn":"酷","esp":"Genial","fra":"Cool","ita":"Figo","jpn":"クール"}'),
    ('hat_cap', 'Hats', 'Cap', 'A plain cap for a first win', 50,
     '{"eng":"Cap","rus":"Кепка","deu":"Mütze","dut":"Pet","chn":"鸭舌帽","esp":"Gorra","fra":"Casquette","ita":"Berretto","jpn":"キャップ","pos":"0,0.35"}'),
    ('hat_party', 'Hats', 'Party hat', 'For every board filled to the edge', 90,
     '{"eng":"Party hat","rus":"Колпак","deu":"Partyhut","dut":"Feesthoed","chn":"派对帽","esp":"Gorro de fiesta","fra":"Chapeau de fête","ita":"Cappello da festa","jpn":"パーティー帽","pos":"0,0.45"}'),
    ('hat_top', 'Hats', 'Top hat', 'The gentleman of the petri dish', 150,
     '{"eng":"Top hat","rus":"Цилиндр","deu":"Zylinder","dut":"Hoge hoed","chn":"礼帽","esp":"Sombrero de copa","fra":"Haut-de-forme","ita":"Cilindro","jpn":"シルクハット","pos":"0,0.5"}'),
    ('hat_crown', 'Hats', 'Crown', 'Only for the ruler of the board', 250,
     '{"eng":"Crown","rus":"Корона","deu":"Krone","dut":"Kroon","chn":"王冠","esp":"Corona","fra":"Couronne","ita":"Corona","jpn":"王冠","pos":"0,0.4"}')
ON CONFLICT (item_id) DO NOTHING;
