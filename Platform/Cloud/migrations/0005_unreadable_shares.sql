-- A participant whose permission is none reads nothing of the share's zone, whichever way it
-- asks: the checked calls refused it the zone already (access 0), but the fence of the policies
-- (readable_zone_ids) and the zone lists (readable_zones, behind fetch_zones and a query in every
-- zone of the shared database) counted every accepted participant, so a plain SELECT or a query
-- without a zone read the zone's records. Now all of them count an accepted participant with a
-- permission to read only. What the invitation is about (share_metadata) is still told to such a
-- participant, and it may still leave.
--
-- A permission that makes the zone readable to an accepted participant, or no longer readable, is
-- written to its zone feed as an acceptance (4) or a departure (5), so its devices find the zone
-- or drop it as they do when it accepts or leaves.

SET ROLE quillary_admin;
SET search_path = cloud, pg_temp;

CREATE OR REPLACE FUNCTION cloud.readable_zones(scope smallint, who text) RETURNS SETOF bigint
LANGUAGE plpgsql STABLE SET search_path = cloud, pg_temp AS $$
BEGIN
    RETURN QUERY
        SELECT id FROM cloud.zones WHERE scope = 0 AND owner = who
        UNION ALL
        SELECT p.zone_id FROM cloud.participants p JOIN cloud.zones z ON z.id = p.zone_id
        WHERE scope = 1 AND p.account = who AND p.acceptance = 2 AND p.permission > 1
          AND z.owner <> who;
END
$$;

CREATE OR REPLACE FUNCTION cloud.readable_zone_ids() RETURNS bigint[]
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
BEGIN
    RETURN ARRAY(SELECT zo.id FROM cloud.zones zo WHERE zo.owner = who
                 UNION ALL
                 SELECT p.zone_id FROM cloud.participants p
                 WHERE p.account = who AND p.acceptance = 2 AND p.permission > 1);
END
$$;

CREATE OR REPLACE FUNCTION cloud.share_set_participant(zname text, member text, perm smallint)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    z bigint := cloud.zone_of(0::smallint, who, zname, who, 3::smallint);
    before smallint;
    before_perm smallint;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM cloud.shares s WHERE s.zone_id = z) THEN
        PERFORM cloud.raise('QN002', 'the zone is not shared', zname);
    END IF;
    IF perm IS NULL OR perm NOT IN (1, 2, 3) THEN
        PERFORM cloud.raise('QI000', 'invalid permission');
    END IF;
    IF member = who OR NOT EXISTS (SELECT 1 FROM cloud.accounts a WHERE a.name = member) THEN
        PERFORM cloud.raise('QN000', 'no such account', member);
    END IF;
    PERFORM 1 FROM cloud.zones zo WHERE zo.id = z FOR UPDATE;
    SELECT p.acceptance, p.permission INTO before, before_perm
    FROM cloud.participants p WHERE p.zone_id = z AND p.account = member;
    INSERT INTO cloud.participants AS p (zone_id, account, permission, acceptance)
    VALUES (z, member, perm, 1)
    ON CONFLICT ON CONSTRAINT participants_pkey DO UPDATE
        SET permission = excluded.permission,
            acceptance = CASE WHEN p.acceptance = 3 THEN 1 ELSE p.acceptance END;
    IF before IS NULL OR before = 3 THEN
        PERFORM cloud.add_event(member, 1::smallint, who, zname, 3::smallint);
    ELSE
        IF before = 2 AND (before_perm > 1) <> (perm > 1) THEN
            PERFORM cloud.add_event(member, 1::smallint, who, zname,
                                    CASE WHEN perm > 1 THEN 4 ELSE 5 END::smallint);
        END IF;
        PERFORM cloud.notify_zone(z);
    END IF;
END
$$;

RESET ROLE;

INSERT INTO cloud.schema_migrations (version) VALUES (5);
