// An OpenRGB SDK client as other programs use it (the openrgb-sdk package):
// lists the controllers, then does what the second word asks of the first
// keyboard ("green": every key green in Direct; "breathing": that mode) and
// prints what it saw as JSON.
const { Client, utils } = require("openrgb-sdk");

async function main() {
    const port = Number(process.argv[2]);
    const action = process.argv[3] || "";
    const client = new Client("kx520 test", port, "127.0.0.1");
    await client.connect();
    const count = await client.getControllerCount();
    const devices = [];
    for (let id = 0; id < count; id++) {
        devices.push(await client.getControllerData(id));
    }
    const keyboard = devices.findIndex((device) => device.leds.length === 126);
    if (action === "green" && keyboard >= 0) {
        await client.updateMode(keyboard, "Direct");
        await client.updateLeds(keyboard, Array(126).fill(utils.color(0, 255, 0)));
    }
    if (action === "breathing" && keyboard >= 0) {
        await client.updateMode(keyboard, "Breathing");
    }
    // What was sent is handled before the connection goes.
    await new Promise((resolve) => setTimeout(resolve, 500));
    console.log(JSON.stringify({
        count,
        devices: devices.map((device) => ({
            name: device.name,
            leds: device.leds.map((led) => led.name),
            modes: device.modes.map((mode) => mode.name),
        })),
    }));
    await client.disconnect();
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
