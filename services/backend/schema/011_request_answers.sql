-- The first answer of each request that its client named with an id of its own, kept so that the
-- same request sent again (after its answer was lost) is answered with it instead of running a
-- second time. answer is the "data" of the answer, as JSON text.
CREATE TABLE request_answers (
    player_id TEXT NOT NULL,
    request_id TEXT NOT NULL,
    operation TEXT NOT NULL,
    body_hash TEXT NOT NULL,
    answer TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    PRIMARY KEY (player_id, request_id)
);

-- The sweep of expired answers reads them by age.
CREATE INDEX request_answers_by_age ON request_answers (created_at);
