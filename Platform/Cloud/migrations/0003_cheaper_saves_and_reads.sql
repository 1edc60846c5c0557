-- Cheaper record saves and queries; what they answer and refuse stays the same.
--
-- Saves: modify_records resolves, checks and locks the zone of a batch in one zone (the usual)
-- with the statement that also takes its change numbers; a batch across zones is resolved and
-- locked with one statement. The version 1 checks item by item remain the way a refusal is told.
-- A save updates by the change tag it names, or inserts when it names none, with the field checks
-- in the same statement; the batch notifies with one statement. Patterns carry no bounded
-- repetition (slow to run: a length is checked apart), and the plans are kept for the session
-- (the SQL helpers with a search_path were planned on every call; they are PL/pgSQL now).
--
-- Queries: an account reads records and zones with plain statements under row-level security.
-- The policies let it see the zones it owns and the shares it accepted (readable_zone_ids); which
-- zones a query reads, and whether the account is served at all, is said by query_zones, a
-- checked function like every other call, so an unknown zone, a zone the account may not read and
-- an unavailable account keep their errors. Only reading is granted, and only the columns a client
-- needs.

SET ROLE quillary_admin;
SET search_path = cloud, pg_temp;

CREATE OR REPLACE FUNCTION cloud.notify_zone(z bigint) RETURNS void
LANGUAGE plpgsql SET search_path = cloud, pg_temp AS $$
BEGIN
    PERFORM pg_notify(a.channel, jsonb_build_object('kind', 'zone', 'scope', r.scope,
                                                    'owner', zo.owner, 'zone', zo.name)::text)
    FROM cloud.zones zo
    JOIN LATERAL (SELECT zo.owner AS account, 0 AS scope
                  UNION ALL
                  SELECT p.account, 1 FROM cloud.participants p
                  WHERE p.zone_id = zo.id AND p.acceptance = 2) r ON true
    JOIN cloud.accounts a ON a.name = r.account
    WHERE zo.id = z;
END
$$;

-- The checks every call makes, in PL/pgSQL too.
CREATE OR REPLACE FUNCTION cloud.access(z bigint, who text) RETURNS smallint
LANGUAGE plpgsql STABLE SET search_path = cloud, pg_temp AS $$
DECLARE
    perm smallint;
BEGIN
    IF EXISTS (SELECT 1 FROM cloud.zones WHERE id = z AND owner = who) THEN
        RETURN 3;
    END IF;
    SELECT p.permission INTO perm FROM cloud.participants p
    WHERE p.zone_id = z AND p.account = who AND p.acceptance = 2;
    RETURN CASE perm WHEN 3 THEN 2 WHEN 2 THEN 1 ELSE 0 END;
END
$$;

CREATE OR REPLACE FUNCTION cloud.readable_zones(scope smallint, who text) RETURNS SETOF bigint
LANGUAGE plpgsql STABLE SET search_path = cloud, pg_temp AS $$
BEGIN
    RETURN QUERY
        SELECT id FROM cloud.zones WHERE scope = 0 AND owner = who
        UNION ALL
        SELECT p.zone_id FROM cloud.participants p JOIN cloud.zones z ON z.id = p.zone_id
        WHERE scope = 1 AND p.account = who AND p.acceptance = 2 AND z.owner <> who;
END
$$;

-- Whether every field of a record is a valid key with a [tag, value] pair; check_fields tells
-- what is wrong. Lengths apart from the patterns: a bounded repetition makes a pattern slow.
CREATE FUNCTION cloud.sound_fields(fields jsonb) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE SET search_path = cloud, pg_temp AS $$
BEGIN
    RETURN NOT EXISTS (SELECT 1 FROM jsonb_each(fields) e(k, v)
                       WHERE length(k) > 255 OR k !~ '^[A-Za-z_][A-Za-z0-9_]*$'
                          OR jsonb_typeof(v) <> 'array' OR jsonb_array_length(v) <> 2
                          OR v ->> 0 NOT IN ('s', 'z', 'i', 'd', 'b', 't', 'y'));
END
$$;

CREATE OR REPLACE FUNCTION cloud.check_fields(fields jsonb) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = cloud, pg_temp AS $$
BEGIN
    IF jsonb_typeof(fields) IS DISTINCT FROM 'object' THEN
        PERFORM cloud.raise('QI000', 'record fields must be an object');
    END IF;
    IF NOT cloud.sound_fields(fields) THEN
        PERFORM cloud.raise('QI000', 'invalid record field');
    END IF;
    IF octet_length(fields::text) > 1048576 THEN
        PERFORM cloud.raise('QL000', 'record too large', 'at most 1048576 bytes of fields');
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION cloud.modify_records(scope smallint, saves jsonb, deletes jsonb)
RETURNS TABLE (change_tag text, modified_ms bigint)
LANGUAGE plpgsql SECURITY DEFINER
-- Its statements are index lookups whatever the values: plan them once per session.
SET search_path = cloud, pg_temp SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    who text := cloud.me();
    item jsonb;
    rfields jsonb;
    rname text;
    rtype text;
    expect text;
    force boolean;
    idx integer := 0;
    z bigint;
    touched bigint[];
    zone_list bigint[];
    counter_list bigint[];
    pos integer;
    stored record;
    done boolean;
    n bigint;
    tag text;
    purged bigint;
    first_owner text;
    first_zone text;
    one_zone boolean := true;
    items integer;
    counted boolean := false;
    now_ms bigint := (extract(epoch FROM clock_timestamp()) * 1000)::bigint;
    now_at timestamptz;
BEGIN
    IF jsonb_typeof(coalesce(saves, '[]')) <> 'array' OR jsonb_typeof(coalesce(deletes, '[]')) <> 'array' THEN
        PERFORM cloud.raise('QI000', 'saves and deletes must be arrays');
    END IF;
    saves := coalesce(saves, '[]');
    deletes := coalesce(deletes, '[]');
    now_at := to_timestamp(now_ms / 1000.0);
    items := jsonb_array_length(saves) + jsonb_array_length(deletes);
    -- A batch in one zone (the usual) is resolved, checked and locked with one statement.
    first_owner := coalesce(nullif(coalesce(saves -> 0, deletes -> 0) ->> 'owner', ''), who);
    first_zone := coalesce(saves -> 0, deletes -> 0) ->> 'zone';
    IF items > 1 THEN
        FOR item IN SELECT * FROM jsonb_array_elements(saves || deletes) LOOP
            IF item ->> 'zone' IS DISTINCT FROM first_zone
               OR coalesce(nullif(item ->> 'owner', ''), who) IS DISTINCT FROM first_owner THEN
                one_zone := false;
                EXIT;
            END IF;
        END LOOP;
    END IF;
    IF one_zone AND first_zone IS NOT NULL THEN
        -- Resolved, checked, locked and its change numbers taken with one statement. A number the
        -- batch does not use (a delete of a record that is not there) stays a gap, which a reader
        -- of the changes never notices.
        UPDATE cloud.zones zo SET counter = zo.counter + items
        WHERE zo.owner = first_owner AND zo.name = first_zone
          AND CASE WHEN scope = 0 THEN zo.owner = who
                   WHEN scope = 1 THEN zo.owner <> who
                        AND EXISTS (SELECT 1 FROM cloud.participants p
                                    WHERE p.zone_id = zo.id AND p.account = who AND p.acceptance = 2
                                      AND p.permission = 3)
                   ELSE false END
        RETURNING zo.id, zo.counter - items INTO z, n;
        IF FOUND THEN
            touched := array_fill(z, ARRAY[items]);
            zone_list := ARRAY[z];
            counter_list := ARRAY[n];
            counted := true;
        END IF;
    ELSIF NOT one_zone THEN
        -- The zone of every item, when each is one this account may write in this database; those
        -- zones locked in the order of their ids, so two batches never wait on each other in a
        -- circle.
        WITH w AS (
            SELECT e.ord, zo.id
            FROM jsonb_array_elements(saves || deletes) WITH ORDINALITY e(v, ord)
            JOIN cloud.zones zo ON zo.owner = coalesce(nullif(e.v ->> 'owner', ''), who)
                               AND zo.name = e.v ->> 'zone'
            LEFT JOIN cloud.participants p ON p.zone_id = zo.id AND p.account = who AND p.acceptance = 2
            WHERE CASE WHEN scope = 0 THEN zo.owner = who
                       WHEN scope = 1 THEN zo.owner <> who AND p.permission = 3
                       ELSE false END)
        SELECT (SELECT array_agg(w.id ORDER BY w.ord) FROM w),
               array_agg(l.id ORDER BY l.id), array_agg(l.counter ORDER BY l.id)
        INTO touched, zone_list, counter_list
        FROM (SELECT zo.id, zo.counter FROM cloud.zones zo WHERE zo.id IN (SELECT w.id FROM w)
              ORDER BY zo.id FOR UPDATE) l;
    END IF;
    -- The counters are counted here and written once per zone at the end: the rows stay locked
    -- until the transaction ends, so nobody else numbers a change of these zones meanwhile.
    IF coalesce(cardinality(touched), 0) <> items THEN
        -- Some item is refused (or there is none): the checks item by item say which, and how.
        touched := '{}';
        FOR item IN SELECT * FROM jsonb_array_elements(saves || deletes) LOOP
            PERFORM cloud.check_zone_name(item ->> 'zone');
            touched := touched || cloud.zone_of(scope, item ->> 'owner', item ->> 'zone', who, 2::smallint);
        END LOOP;
        SELECT array_agg(l.id ORDER BY l.id), array_agg(l.counter ORDER BY l.id) INTO zone_list, counter_list
        FROM (SELECT zo.id, zo.counter FROM cloud.zones zo WHERE zo.id = ANY (touched) ORDER BY zo.id FOR UPDATE) l;
    END IF;

    FOR item IN SELECT * FROM jsonb_array_elements(saves) LOOP
        z := touched[idx + 1];
        rname := item ->> 'name';
        rtype := item ->> 'type';
        rfields := item -> 'fields';
        -- One test for a sound save, the checks one by one when it fails. Lengths apart from the
        -- patterns: a bounded repetition makes a pattern slow.
        IF (length(rname) BETWEEN 1 AND 255 AND rname !~ '[\x01-\x1f\x7f-\x9f]'
            AND length(rtype) <= 255 AND rtype ~ '^[A-Za-z_][A-Za-z0-9_.]*$'
            AND jsonb_typeof(rfields) = 'object' AND octet_length(rfields::text) <= 1048576) IS NOT TRUE THEN
            IF rname IS NULL OR length(rname) NOT BETWEEN 1 AND 255 OR rname ~ '[\x01-\x1f\x7f-\x9f]' THEN
                PERFORM cloud.raise('QI000', 'invalid record name', idx::text);
            END IF;
            IF rtype IS NULL OR length(rtype) > 255 OR rtype !~ '^[A-Za-z_][A-Za-z0-9_.]*$' THEN
                PERFORM cloud.raise('QI000', 'invalid record type', idx::text);
            END IF;
            PERFORM cloud.check_fields(rfields);
        END IF;
        IF rtype = 'cloudkit.share' THEN
            -- Bad fields are told before the share's checks, as for every record.
            PERFORM cloud.check_fields(rfields);
            IF cloud.access(z, who) <> 3 THEN
                PERFORM cloud.raise('QP000', 'only the owner changes a share', idx::text);
            END IF;
            IF rname <> 'cloudkit.zoneshare' THEN
                PERFORM cloud.raise('QI000', 'a share record is named cloudkit.zoneshare', idx::text);
            END IF;
        END IF;
        force := coalesce((item ->> 'force')::boolean, false);
        expect := item ->> 'expect';
        pos := array_position(zone_list, z);
        counter_list[pos] := counter_list[pos] + 1;
        n := counter_list[pos];
        tag := replace(gen_random_uuid()::text, '-', '');
        -- The zone is locked: nobody else saves or deletes its records meanwhile. A save that
        -- names the stored change tag (or overwrites) updates; one that names none inserts, and
        -- the record's tombstone goes (a stored record has none). Anything else is refused below.
        IF force OR expect IS NOT NULL THEN
            UPDATE cloud.records r
            SET fields = rfields, change_tag = tag, seq = n, modified_at = now_at, modified_by = who
            WHERE r.zone_id = z AND r.name = rname AND r.type = rtype AND (force OR r.change_tag = expect)
              AND cloud.sound_fields(rfields);
            done := FOUND;
        ELSE
            done := false;
        END IF;
        IF NOT done AND (force OR expect IS NULL) THEN
            INSERT INTO cloud.records (zone_id, name, type, fields, change_tag, seq, modified_at, modified_by)
            SELECT z, rname, rtype, rfields, tag, n, now_at, who
            WHERE cloud.sound_fields(rfields)
            ON CONFLICT (zone_id, name) DO NOTHING;
            done := FOUND;
            IF done THEN
                DELETE FROM cloud.tombstones t WHERE t.zone_id = z AND t.name = rname;
            END IF;
        END IF;
        IF NOT done THEN
            PERFORM cloud.check_fields(rfields);
            SELECT r.type, r.change_tag INTO stored FROM cloud.records r WHERE r.zone_id = z AND r.name = rname;
            IF FOUND AND stored.type <> rtype THEN
                PERFORM cloud.raise('QI000', 'a record keeps its type', idx::text);
            END IF;
            PERFORM cloud.raise('QC000', 'server record changed',
                                idx::text || ' ' || coalesce(CASE WHEN FOUND THEN stored.change_tag END, ''));
        END IF;
        IF rtype = 'cloudkit.share' THEN
            INSERT INTO cloud.shares (zone_id, token) VALUES (z, cloud.new_token()) ON CONFLICT DO NOTHING;
        END IF;
        change_tag := tag;
        modified_ms := now_ms;
        RETURN NEXT;
        idx := idx + 1;
    END LOOP;

    FOR item IN SELECT * FROM jsonb_array_elements(deletes) LOOP
        z := touched[idx + 1];
        SELECT r.type INTO stored FROM cloud.records r WHERE r.zone_id = z AND r.name = item ->> 'name';
        IF FOUND THEN
            IF stored.type = 'cloudkit.share' THEN
                IF cloud.access(z, who) <> 3 THEN
                    PERFORM cloud.raise('QP000', 'only the owner deletes a share', idx::text);
                END IF;
                PERFORM cloud.end_share(z);
            END IF;
            pos := array_position(zone_list, z);
            counter_list[pos] := counter_list[pos] + 1;
            n := counter_list[pos];
            DELETE FROM cloud.records r WHERE r.zone_id = z AND r.name = item ->> 'name';
            INSERT INTO cloud.tombstones AS t (zone_id, name, seq, deleted_at)
            VALUES (z, item ->> 'name', n, clock_timestamp())
            ON CONFLICT (zone_id, name) DO UPDATE SET seq = excluded.seq, deleted_at = excluded.deleted_at;
            -- Tombstones are kept for the retention of the settings; a token older than a purged
            -- one has expired.
            WITH gone AS (
                DELETE FROM cloud.tombstones t
                WHERE t.zone_id = z AND t.deleted_at < clock_timestamp() - (SELECT tombstone_retention FROM cloud.settings)
                RETURNING t.seq)
            SELECT max(seq) INTO purged FROM gone;
            IF purged IS NOT NULL THEN
                UPDATE cloud.zones SET purged_through = greatest(purged_through, purged) WHERE id = z;
            END IF;
        END IF;
        idx := idx + 1;
    END LOOP;

    -- The new counters (unless taken above), and a notification to every reader of every zone
    -- of the batch (delivered when the transaction commits).
    IF NOT counted THEN
        UPDATE cloud.zones zo SET counter = c.counter
        FROM unnest(zone_list, counter_list) c(id, counter)
        WHERE zo.id = c.id AND zo.counter <> c.counter;
    END IF;
    PERFORM cloud.notify_zone(zid) FROM unnest(zone_list) zid;
END
$$;

-- The zones the calling account reads, in both databases: the fence of the policies below.
CREATE FUNCTION cloud.readable_zone_ids() RETURNS bigint[]
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
BEGIN
    RETURN ARRAY(SELECT zo.id FROM cloud.zones zo WHERE zo.owner = who
                 UNION ALL
                 SELECT p.zone_id FROM cloud.participants p WHERE p.account = who AND p.acceptance = 2);
END
$$;

-- The zones a query reads, in the order of their ids: the one named (none: every zone of the
-- database the account reads). Refuses an unavailable account and a zone the account may not read
-- with the errors of every other call.
CREATE FUNCTION cloud.query_zones(scope smallint, zowner text, zname text) RETURNS bigint[]
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
BEGIN
    IF zname IS NOT NULL THEN
        RETURN ARRAY[cloud.zone_of(scope, zowner, zname, who, 1::smallint)];
    END IF;
    RETURN ARRAY(SELECT cloud.readable_zones(scope, who) ORDER BY 1);
END
$$;

GRANT EXECUTE ON FUNCTION cloud.readable_zone_ids(), cloud.query_zones(smallint, text, text)
TO quillary_account;

GRANT SELECT (zone_id, name, type, fields, change_tag, modified_at) ON cloud.records TO quillary_account;
GRANT SELECT (id, owner, name) ON cloud.zones TO quillary_account;
CREATE POLICY records_read ON cloud.records FOR SELECT TO quillary_account
    USING (zone_id = ANY ((SELECT cloud.readable_zone_ids())::bigint[]));
CREATE POLICY zones_read ON cloud.zones FOR SELECT TO quillary_account
    USING (id = ANY ((SELECT cloud.readable_zone_ids())::bigint[]));

RESET ROLE;

INSERT INTO cloud.schema_migrations (version) VALUES (3);
