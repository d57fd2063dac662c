-- Online matches as the room service saw them end: who played which side on which map, every
-- move in play order, the winner, the pieces at the end and how the match ended. The room
-- service reports each match once it is over (RecordMatchResult); the online reward, the
-- game-over extra coins and the statistics of a match are paid only as they agree with its row.

-- winner_id is '' for a draw; leaver_id names the player who left, dropped or ran out of time
-- ('' when the match ended on the board). moves is the JSON list the room service sent
-- ([{"from": [x, y], "to": [x, y], "side": 0|1}, ...]). started_at and ended_at are the room
-- service's clock; recorded_at is this server's, the one the fees are compared with.
CREATE TABLE match_results (
    match_id TEXT PRIMARY KEY,
    room TEXT NOT NULL,
    map TEXT NOT NULL,
    winner_id TEXT NOT NULL,
    score0 INTEGER NOT NULL,
    score1 INTEGER NOT NULL,
    end_reason TEXT NOT NULL CHECK (end_reason IN ('board_full', 'no_moves', 'timeout', 'left', 'dropped')),
    leaver_id TEXT NOT NULL,
    move_count INTEGER NOT NULL,
    moves TEXT NOT NULL,
    started_at BIGINT NOT NULL,
    ended_at BIGINT NOT NULL,
    recorded_at BIGINT NOT NULL
);

-- One row per player of a recorded match, recorded_ms this server's clock in milliseconds (a player
-- may finish a match and pay the next fee within one second). paid_match_id is the caller's paid match
-- (paid_matches.match_id) this result settled, '' until the player first claims against it: a
-- result settles one paid match, and a paid match is settled by one result.
CREATE TABLE match_result_players (
    match_id TEXT NOT NULL REFERENCES match_results (match_id),
    player_id TEXT NOT NULL,
    side INTEGER NOT NULL CHECK (side IN (0, 1)),
    recorded_ms BIGINT NOT NULL,
    paid_match_id TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (match_id, player_id)
);
-- A player's matches newest first (the match history, and the result of the latest fee).
CREATE INDEX match_result_players_by_player ON match_result_players (player_id, recorded_ms);
